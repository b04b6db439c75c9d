/*
 * Supplies the default table of real-time functions, which code elsewhere reaches only through the
 * pointer defined at the end, since the array itself is local here. Entries are not sorted by id
 * (195 and 196 follow 176, and 169 to 172 come last), so a search by id has to scan up to the
 * closing entry of id 0.
 */
#include "formula/realtime_functions.h"

namespace {

// The functions older bytecode called by page-254 number, in the order
// their names were looked up.
const RealTimeFunction built_in_functions[] = {
    {165, 2, "CreateQueues", 0},
    {166, 0, "RemoveQueues", 0},
    {167, 1, "GetRtData", 1},
    {168, 3, "PutRtData", 1},
    {173, 3, "GetSHMData", 0},
    {174, 3, "PutSHMData", 0},
    {175, 1, "ValidRtServer", 0},
    {176, 2, "DDeget", 1},
    {195, 3, "DDeget3", 1},
    {196, 3, "DDeget4", 1},
    {177, 0, "AdeConnect", 0},
    {178, 0, "AdeDisconnect", 0},
    {179, 1, "AdeRegisterService", 0},
    {180, 1, "AdeUnregisterService", 0},
    {181, 1, "AdeRegisterName", 0},
    {182, 1, "AdeUnregisterName", 0},
    {183, 1, "AdeGetItem", 0},
    {184, 2, "AdePutItem", 0},
    {185, 1, "AdeReRegisterName", 0},
    {186, 1, "RtSetErr", 0},
    {187, 1, "AdeGetQid", 0},
    {188, 2, "DDeput", 1},
    {189, 1, "RtErrText", 0},
    {190, 0, "DataQueueSize", 0},
    {191, 1, "ValidAdeService", 0},
    {192, 3, "RtFmtPrice", 0},
    {193, 1, "RtStats", 2},
    {194, 0, "GetQid", 0},
    {172, 0, "EventQueueSize", 0},
    {169, 1, "NOT_SUPPORTED_MakeEvent", 0},
    {170, 1, "NOT_SUPPORTED_CancelEvent", 0},
    {171, 1, "NOT_SUPPORTED_EventCount", 0},
    {0, 0, nullptr, 0},
};

}  // namespace

// The pointer can be reassigned though the entries are const; a table put in its place must also
// end with id 0 and outlive its use.
const RealTimeFunction *realtime_functions = built_in_functions;
