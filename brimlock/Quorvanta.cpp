/*
 * Registers every client component with the palette by calling each class's own Register in turn,
 * DSequence before DDbError and DStoredProcedure last.
 */
#include "brimlock/Quorvanta.h"

#include "brimlock/DComponentLogger.h"
#include "brimlock/DControlLogger.h"
#include "brimlock/DDatabase.h"
#include "brimlock/DDbError.h"
#include "brimlock/DQuery.h"
#include "brimlock/DQueryIter.h"
#include "brimlock/DSequence.h"
#include "brimlock/DStoredProcedure.h"

void Quorvanta::Register()
{
    DComponentLogger::Register();
    DControlLogger::Register();
    DDatabase::Register();
    DQuery::Register();
    DQueryIter::Register();
    DSequence::Register();
    DDbError::Register();
    DStoredProcedure::Register();
}
