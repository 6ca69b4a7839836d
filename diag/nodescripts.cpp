/*
 * Holds the built-in node test scripts as string constants, built from shared macros, and picks
 * one by its number or from a node address.
 */
#include "diag/nodescripts.h"

namespace {

// #n turns the number into text: PW(3) gives "pulsewait x 3" followed by a beep line.
#define PW(n) "pulsewait x " #n "\nbeep\n"
// %s is where the address is put in.
#define HEAD "assign x %s\nopen x\npause 3\n"

// Adjacent literals join into one script; the last line, close x, has no newline.
const char* const kScript101 = HEAD PW(1) PW(2) PW(3) PW(4) PW(5) PW(6) PW(7) PW(8) "close x";
const char* const kScript102 = HEAD PW(1) PW(2) PW(3) PW(4) "close x";
const char* const kScript103 = HEAD PW(1) PW(2) PW(3) PW(4) PW(5) PW(6) "close x";
const char* const kScript104
    = "assign x %s\nopen x\nsettitle Door Should Be Closed\npause 5\nsettitle Should Say \"VALUE 0x0\"\n"
      "register x 0 0 0\npause\npulsewait x 1\nbeep\nsettitle Should Say \"VALUE 0x1\"\nregister x 0 0 "
      "0\npause\n"
      "close x";
const char* const kScript105 = HEAD "monitor x\nregisterwait x 0 0 0\n" PW(1) PW(2) PW(3) PW(4) PW(5) PW(6)
    PW(7) PW(8) "close x\npause";
#define SO(n) "siaopen x " #n " 1\nbeep\n"
const char* const kScript107
    = HEAD SO(0) SO(1) SO(2) SO(3) SO(4) SO(5) SO(6) SO(7) SO(8) SO(9) "close x\npause";
const char* const kScript108 = HEAD "monitor x\nregisterwait x 0 0 0\n" PW(1) PW(2) PW(3) PW(4) PW(5) PW(6)
    PW(7) PW(8) PW(9) "close x\npause";
#undef SO
#undef PW
#undef HEAD

} // namespace

const char* BuiltInScript(int id)
{
    switch (id) {
    case 101:
        return kScript101;
    case 102:
        return kScript102;
    case 103:
        return kScript103;
    case 104:
        return kScript104;
    case 105:
        return kScript105;
    case 107:
        return kScript107;
    case 108:
        return kScript108;
    default:
        return nullptr;
    }
}

// The second character picks the script, and the first matters only for 'a': '1' gives 108, '2'
// gives 107, and any other gives 105. An address shorter than two characters, or an unlisted
// second character, gives 0.
int BuiltInScriptFor(const QString& address)
{
    if (address.size() < 2)
        return 0;
    const QChar first = address[0];
    const DMTYPE type = first == '1' ? DMTEN : first == '2' ? DMSIA : DMSENSE;
    switch (address[1].unicode()) {
    case '6':
        return 101;
    case '7':
        return 102;
    case '8':
        return 103;
    case '9':
        return 104;
    case 'a':
        return type == DMSENSE ? 105 : type == DMSIA ? 107 : 108;
    case 'b':
        return 106;
    default:
        return 0;
    }
}
