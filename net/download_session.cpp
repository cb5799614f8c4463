/*
 * Coordinates one segmented download shared by several source threads. Sources draw units from the
 * unit map with GetDownloadSpan or GetDownloadUnit, write each fetched unit once through
 * WriteDownloadUnit, count it with AddDownloadedBytes, and call SourceEnded when they stop. The
 * map lock guards the units, their owners, the write-failure flag and the progress record. The
 * progress lock guards the done-byte count, and the sources lock guards the running and ended
 * counts. ResumeFrom and then StartRecord prepare a session before its sources start.
 */
#include "net/download_session.h"

#include "net/file_check.h"
#include "net/file_ops.h"
#include "net/progress_record.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

namespace kelo {

int32_t FinishDownload(const DownloadTask& task) {
    const FileCheck check = CheckFile(task.targetPath, task.totalSize, task.expectedMd5);
    // The record goes before the verdict is looked at, so every outcome leaves no record behind.
    std::remove(ProgressRecordPath(task.targetPath).c_str());
    switch (check) {
        case FileCheck::Ok:
            return DownloadProgress;
        case FileCheck::BadMd5:
            std::remove(task.targetPath.c_str());
            return DownloadBadMd5;
        // A file that cannot be reopened is not verified: it is not
        // reported as complete.
        case FileCheck::Missing:
        // A missing file and a wrong size both report DownloadBadSize, and the file is left in
        // place.
        case FileCheck::BadSize:
            break;
    }
    return DownloadBadSize;
}

DownloadSession::DownloadSession(const DownloadTask& task, int sourceCount, Limits limits)
    : task_(task), limits_(limits), sourcesRunning_(sourceCount) {
    assert(task.totalSize >= 1 && task.unitSize >= 1 && sourceCount >= 1);
    std::lock_guard<std::mutex> lock(mapLock_);
    units_.Split(task.totalSize, task.unitSize);
    // One owner slot per unit, indexed by offset / unitSize, all starting at -1.
    owners_.assign(static_cast<size_t>(UnitCount(task.totalSize, task.unitSize)), -1);
}

void DownloadSession::ResumeFrom(const std::vector<bool>& done) {
    int32_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(mapLock_);
        for (size_t i = 0; i < done.size(); ++i) {
            if (!done[i]) continue;
            // With totalSize 10 and unitSize 4 the units sit at 0, 4 and 8; a bit at index 3 gives
            // offset 12, past the end, and stops the loop.
            const int64_t offset = static_cast<int64_t>(i) * task_.unitSize;
            if (offset >= task_.totalSize) break;
            const DownloadUnit* unit = units_.Find(static_cast<int32_t>(offset));
            // MarkDone gives true only the first time, so a duplicate bit adds no bytes; the
            // unit's own length is added, which covers a short last unit.
            if (unit != nullptr && units_.MarkDone(unit->offset)) bytes += unit->length;
        }
    }
    // Added under the progress lock only after the map lock is released, so the two locks are
    // never held together.
    std::lock_guard<std::mutex> lock(progressLock_);
    doneBytes_ += bytes;
}

void DownloadSession::StartRecord() {
    if (task_.expectedMd5.empty()) return;  // nothing could check a resumed file
    std::lock_guard<std::mutex> lock(mapLock_);
    recordBits_.assign(static_cast<size_t>(UnitCount(task_.totalSize, task_.unitSize)), false);
    // Rebuilt from the map, so the record names the units ResumeFrom just marked.
    for (const auto& entry : units_.units()) {
        if (entry.second.state == UnitDone) recordBits_[entry.first / task_.unitSize] = true;
    }
    std::remove(ProgressRecordPath(task_.targetPath).c_str());
    WriteRecord();
}

void DownloadSession::WriteRecord() {
    // An empty bit vector means StartRecord found no MD5 and no record is kept.
    if (recordBits_.empty()) return;
    const RecordKey key{task_.totalSize, task_.unitSize, task_.expectedMd5};
    const std::string bytes = EncodeProgressRecord(key, recordBits_);
    // Not flushed: every bit it holds belongs to a unit that is already on
    // disk, and a record lost or torn in a crash only costs a re-fetch (bits
    // are only ever set, so a torn record names a subset of written units).
    WriteFileAt(ProgressRecordPath(task_.targetPath), 0, bytes.data(), static_cast<int32_t>(bytes.size()),
                /*flush=*/false);
}

bool DownloadSession::Stopped() const {
    // finished_ is atomic, so this needs no lock; abandoned is optional.
    return finished_.load() || (limits_.abandoned && limits_.abandoned());
}

bool DownloadSession::GetDownloadUnit(DownloadUnit& out) {
    if (Stopped()) return false;
    std::lock_guard<std::mutex> lock(mapLock_);
    if (writeFailed_) return false;
    return units_.Take(out);
}

bool DownloadSession::GetDownloadSpan(int source, int maxUnits, std::vector<DownloadUnit>& out) {
    out.clear();
    if (Stopped()) return false;
    // Read before the map lock is taken, because SourcesRunning takes the sources lock.
    const int running = SourcesRunning();
    std::lock_guard<std::mutex> lock(mapLock_);
    if (writeFailed_) return false;
    // Units still being fetched, per source other than this one.
    std::map<int, size_t> left;
    for (const auto& entry : units_.units()) {
        const int owner = owners_[entry.first / task_.unitSize];
        if (entry.second.state == UnitTaken && owner >= 0 && owner != source) ++left[owner];
    }
    const size_t limit = static_cast<size_t>(maxUnits < 1 ? 1 : maxUnits);
    const size_t pending = units_.PendingCount();
    if (pending > 0) {
        // With 12 pending, 4 running and 1 other source still busy, idle is 3 and the share is 4;
        // maxUnits 3 cuts it to 3. Idle never drops below 1.
        const int idle = std::max(1, running - static_cast<int>(left.size()));
        const size_t share = std::max<size_t>(1, pending / static_cast<size_t>(idle));
        if (!units_.TakeSpan(static_cast<int>(std::min(share, limit)), out)) return false;
        for (const DownloadUnit& unit : out) owners_[unit.offset / task_.unitSize] = source;
        return true;
    }
    int victim = -1;
    for (const auto& entry : left) {
        // Strict > keeps the first largest, so a tie picks the lowest source number.
        if (victim < 0 || entry.second > left[victim]) victim = entry.first;
    }
    if (victim >= 0 && left[victim] >= kTakeOverUnits) {
        // The back half of the victim's run, consecutive from its end.
        const size_t want = std::min(left[victim] / 2, limit);
        std::vector<const DownloadUnit*> tail;
        // Walks down from the highest offset, skipping units that are not the victim's until its
        // first one, then stops at the first gap, so the tail is consecutive.
        for (auto it = units_.units().rbegin(); it != units_.units().rend() && tail.size() < want; ++it) {
            const bool theirs =
                it->second.state == UnitTaken && owners_[it->first / task_.unitSize] == victim;
            if (theirs) {
                tail.push_back(&it->second);
            } else if (!tail.empty()) {
                break;
            }
        }
        // Reversed into ascending order. The copies carry no data and stay taken in the map.
        // Switching the owner makes the victim's StillFetching false and its ReturnSpan leave
        // them.
        for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
            DownloadUnit copy;
            copy.length = (*it)->length;
            copy.offset = (*it)->offset;
            copy.state = UnitTaken;
            owners_[copy.offset / task_.unitSize] = source;
            out.push_back(std::move(copy));
        }
        return true;
    }
    // Nothing pending and no run large enough to split: a single-unit span from the map, with no
    // owner recorded.
    return units_.TakeSpan(1, out);
}

void DownloadSession::ReturnSpan(int source, const std::vector<DownloadUnit>& span, size_t from) {
    std::lock_guard<std::mutex> lock(mapLock_);
    for (size_t i = from; i < span.size(); ++i) {
        int& owner = owners_[span[i].offset / task_.unitSize];
        // Units taken over by another source keep their new owner; the owner is cleared only when
        // Release succeeds.
        if (owner == source && units_.Release(span[i].offset)) owner = -1;
    }
}

bool DownloadSession::StillFetching(int source, const std::vector<DownloadUnit>& span, size_t from) {
    std::lock_guard<std::mutex> lock(mapLock_);
    for (size_t i = from; i < span.size(); ++i) {
        const DownloadUnit* unit = units_.Find(span[i].offset);
        // Only the first unit not yet done decides the answer.
        if (unit != nullptr && unit->state != UnitDone)
            return owners_[unit->offset / task_.unitSize] == source;
    }
    return false;
}

DownloadSession::WriteResult DownloadSession::WriteDownloadUnit(const DownloadUnit& unit) {
    std::lock_guard<std::mutex> lock(mapLock_);
    if (writeFailed_) return WriteResult::Skipped;
    const DownloadUnit* entry = units_.Find(unit.offset);
    // A second copy of a unit, e.g. one fetched by both sides of a takeover, is dropped here.
    if (entry == nullptr || entry->state == UnitDone) return WriteResult::Skipped;
    assert(entry->length == unit.length && unit.data != nullptr);
    // With the defaults, 5 attempts and 200 ms, a failing write holds the map lock for about 800
    // ms of pauses.
    for (int attempt = 1; attempt <= limits_.writeAttempts; ++attempt) {
        if (WriteFileAt(task_.targetPath, unit.offset, unit.data.get(), unit.length)) {
            units_.MarkDone(unit.offset);
            // The bit is set only after the write succeeded, so the record names units on disk.
            if (!recordBits_.empty()) {
                recordBits_[unit.offset / task_.unitSize] = true;
                WriteRecord();
            }
            return WriteResult::Written;
        }
        // A locked or full disk may clear up; the lock is held meanwhile so
        // the writes stay serialised, but only for a bounded time.
        if (attempt < limits_.writeAttempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(limits_.writeRetryMs));
    }
    // writeFailed_ stops further takes and writes; finished_ makes Stopped true so transfers
    // abort.
    writeFailed_ = true;
    finished_ = true;
    return WriteResult::Failed;
}

void DownloadSession::AddDownloadedBytes(int32_t count) {
    int32_t done;
    {
        std::lock_guard<std::mutex> lock(progressLock_);
        doneBytes_ += count;
        // Copied under the lock, so only the call whose count reaches the total sees equality:
        // with a total of 10 and counts of 4, 4 and 2, only the third does.
        done = doneBytes_;
    }
    int32_t status = DownloadProgress;
    if (done == task_.totalSize) {
        // The final verdict: sources still fetching a unit again stop now.
        finished_ = true;
        // Without an MD5 the final status stays DownloadProgress.
        if (!task_.expectedMd5.empty()) status = FinishDownload(task_);
    }
    Report(status, done);
}

void DownloadSession::ReportWriteFailure() {
    Report(DownloadWriteFailed, DoneBytes());
}

void DownloadSession::SourceEnded() {
    bool last;
    {
        std::lock_guard<std::mutex> lock(sourcesLock_);
        --sourcesRunning_;
        ++sourcesEnded_;
        // Decided under the lock, so exactly one caller is last.
        last = sourcesRunning_ == 0;
    }
    sourceEnded_.notify_all();
    if (!last) return;
    bool unfinished;
    {
        std::lock_guard<std::mutex> lock(mapLock_);
        // A write failure was already reported by ReportWriteFailure, so it does not also report
        // DownloadNoSource.
        unfinished = !units_.AllDone() && !writeFailed_;
    }
    // Every other source has ended, so this is the last callback of the run.
    if (unfinished) Report(DownloadNoSource, DoneBytes());
}

void DownloadSession::WaitForFirstSourceEnd() {
    std::unique_lock<std::mutex> lock(sourcesLock_);
    // The predicate also covers a source that ended before the wait began.
    sourceEnded_.wait(lock, [this] { return sourcesEnded_ > 0; });
}

int DownloadSession::SourcesRunning() {
    std::lock_guard<std::mutex> lock(sourcesLock_);
    return sourcesRunning_;
}

int32_t DownloadSession::DoneBytes() {
    std::lock_guard<std::mutex> lock(progressLock_);
    return doneBytes_;
}

void DownloadSession::Report(int32_t status, int32_t done) {
    if (limits_.abandoned && limits_.abandoned()) return;  // a newer run owns the display
    if (task_.callback != nullptr) task_.callback(status, done, task_.totalSize, task_.userData);
}

}  // namespace kelo
