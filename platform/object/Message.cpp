/*
 * Gives the process one shared message object, built on first use.
 */
#include "platform/object/Message.h"

namespace rt {

MessageObject& Message()
{
    static MessageObject message;
    return message;
}

} // namespace rt
