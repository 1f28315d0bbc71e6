/*
 * Builds a sequence's timeline by editing its record in the TweenSystem. The record keeps two
 * cursors: end, where the next appended entry goes, and lastStart, where a joined one goes. The
 * builder holds only a system pointer and an id, so each call looks the record up again and does
 * nothing when it is gone.
 */
#include "engine/tween/SequenceBuilder.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

void SequenceBuilder::Place(TweenId tween, bool join) {
    TweenRecord* seq = system->Lookup(id);
    if (!seq || seq->done) return;
    TweenRecord* child = system->Lookup(tween);
    if (!child || child->done) {
        Log::Warning("Sequence " + std::to_string(id) + ": tween " + std::to_string(tween) +
                     " has already ended; skipped");
        return;
    }
    ENGINE_ASSERT(child->sequence == 0, "a tween runs in one sequence only");
    // Walks up through the enclosing sequences, since a loop could also close through an outer
    // one.
    for (TweenRecord* up = seq; up; up = system->Lookup(up->sequence)) {
        ENGINE_ASSERT(up != child, "a sequence cannot hold itself");
    }
    child->sequence = id;
    // It may have run a step on its own already; from here it runs on the sequence's clock.
    child->elapsed = 0;
    child->started = false;
    // With end at 0, appending a tween of length 2, joining one of length 3 and appending another
    // starts them at 0, 0 and 3.
    const double start = join ? seq->lastStart : seq->end;
    seq->entries.push_back({start, tween, {}, false});
    seq->lastStart = start;
    // The maximum keeps a short joined tween from pulling the end back.
    seq->end = std::max(seq->end, start + child->Length());
}

SequenceBuilder& SequenceBuilder::Append(TweenId tween) {
    Place(tween, false);
    return *this;
}

SequenceBuilder& SequenceBuilder::Join(TweenId tween) {
    Place(tween, true);
    return *this;
}

SequenceBuilder& SequenceBuilder::AppendInterval(float seconds) {
    if (TweenRecord* seq = system->Lookup(id)) seq->end += std::max(0.0f, seconds);
    return *this;
}

SequenceBuilder& SequenceBuilder::AppendCallback(std::function<void()> callback) {
    if (TweenRecord* seq = system->Lookup(id)) {
        // Tween id 0 marks a callback entry. lastStart is left alone, so a later Join still lines
        // up with the last tween.
        seq->entries.push_back({seq->end, 0, std::move(callback), false});
    }
    return *this;
}

SequenceBuilder& SequenceBuilder::OnComplete(std::function<void()> callback) {
    if (TweenRecord* seq = system->Lookup(id)) seq->onComplete = std::move(callback);
    return *this;
}

SequenceBuilder& SequenceBuilder::SetUnscaled(bool value) {
    if (TweenRecord* seq = system->Lookup(id)) seq->unscaled = value;
    return *this;
}

}  // namespace engine
