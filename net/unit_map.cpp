/*
 * Holds one download's byte range as units keyed by starting offset, each moving from pending to
 * taken to done. Split fills the map; Take and TakeSpan hand units out, preferring pending ones
 * and otherwise re-issuing a taken one; Release returns a taken unit to pending; MarkDone counts
 * each unit once, so AllDone can compare that count with the map size.
 */
#include "net/unit_map.h"

#include <cassert>

namespace kelo {

void UnitMap::Split(int32_t totalSize, int32_t unitSize) {
    assert(totalSize >= 1 && unitSize >= 1);
    // 64-bit arithmetic: offset + unit size may pass the 32-bit range.
    int64_t offset = 0;
    while (offset < totalSize) {
        // Each unit is unitSize long except the last: a total of 10 with units of 4 gives units at
        // 0, 4 and 8 with lengths 4, 4 and 2.
        const int64_t length = offset + unitSize < totalSize ? unitSize : totalSize - offset;
        DownloadUnit& unit = units_[static_cast<int32_t>(offset)];
        unit.length = static_cast<int32_t>(length);
        unit.offset = static_cast<int32_t>(offset);
        unit.state = UnitPending;
        offset += length;
    }
}

bool UnitMap::Take(DownloadUnit& out) {
    DownloadUnit* chosen = nullptr;
    for (auto& entry : units_) {
        DownloadUnit& unit = entry.second;
        if (unit.state == UnitPending) {
            chosen = &unit;
            break;
        }
        // Each later taken unit replaces an earlier one, so with nothing pending the highest taken
        // offset wins; done units are skipped.
        if (unit.state == UnitTaken) chosen = &unit;
    }
    if (chosen == nullptr) return false;
    chosen->state = UnitTaken;
    out.length = chosen->length;
    out.data.reset();
    out.offset = chosen->offset;
    out.state = chosen->state;
    return true;
}

bool UnitMap::TakeSpan(int maxUnits, std::vector<DownloadUnit>& out) {
    out.clear();
    auto it = units_.begin();
    while (it != units_.end() && it->second.state != UnitPending) ++it;
    if (it == units_.end()) {
        DownloadUnit single;
        if (!Take(single)) return false;
        out.push_back(std::move(single));
        return true;
    }
    // Stops at the first unit that is not pending, so the span is consecutive map entries; a
    // maxUnits below 1 returns true with `out` empty.
    for (; it != units_.end() && it->second.state == UnitPending && static_cast<int>(out.size()) < maxUnits;
         ++it) {
        it->second.state = UnitTaken;
        DownloadUnit copy;
        copy.length = it->second.length;
        copy.offset = it->second.offset;
        copy.state = UnitTaken;
        out.push_back(std::move(copy));
    }
    return true;
}

size_t UnitMap::PendingCount() const {
    size_t pending = 0;
    for (const auto& entry : units_) pending += entry.second.state == UnitPending ? 1 : 0;
    return pending;
}

DownloadUnit* UnitMap::Find(int32_t offset) {
    auto it = units_.find(offset);
    return it == units_.end() ? nullptr : &it->second;
}

bool UnitMap::Release(int32_t offset) {
    DownloadUnit* unit = Find(offset);
    if (unit == nullptr || unit->state != UnitTaken) return false;
    unit->state = UnitPending;
    return true;
}

bool UnitMap::MarkDone(int32_t offset) {
    DownloadUnit* unit = Find(offset);
    // Refusing done units keeps doneCount_ at one per unit; a pending or taken unit may be marked
    // done.
    if (unit == nullptr || unit->state == UnitDone) return false;
    unit->state = UnitDone;
    ++doneCount_;
    return true;
}

}  // namespace kelo
