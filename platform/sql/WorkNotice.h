#pragma once
// Who shows that the program is busy with its database (a window layer's busy pointer) is told
// here, through one function, at each step of the database work: each statement or call begun,
// and while a statement waits for the server's answer or for what another connection holds (at
// least every kNoticeIntervalMs of the wait). Only the thread that set the function tells it: the
// work of other threads is not the windows' to show. The function runs inside the database work,
// so it must not run statements of its own. Nothing here throws.

namespace sql {

using WorkNotice = void (*)();

// Null: nobody is told.
void setWorkNotice(WorkNotice notice);
void tellWork();

constexpr int kNoticeIntervalMs = 100;

} // namespace sql
