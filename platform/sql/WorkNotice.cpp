/*
 * Keeps one notice function together with the thread that set it, so that tellWork calls the
 * function on that thread alone.
 */
#include "platform/sql/WorkNotice.h"

#include <atomic>
#include <thread>

namespace sql {

namespace {

std::atomic<WorkNotice> g_notice { nullptr };
std::atomic<std::thread::id> g_thread;

} // namespace

void setWorkNotice(WorkNotice notice)
{
    // The thread is stored before the function is released, so a caller that acquires the function
    // also sees its thread.
    g_thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    g_notice.store(notice, std::memory_order_release);
}

void tellWork()
{
    const WorkNotice notice = g_notice.load(std::memory_order_acquire);
    if (notice && g_thread.load(std::memory_order_relaxed) == std::this_thread::get_id())
        notice();
}

} // namespace sql
