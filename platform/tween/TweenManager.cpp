/*
 * Steps the live tweens on each Tick and drops the finished ones. Kill and KillAll without
 * completion only set a flag on a core, which stays in its list until the Compact that closes a
 * Tick, so the loops here have to test IsActive themselves. Tweens that now belong to a sequence
 * are skipped everywhere, because their sequence drives them.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/tween/TweenCore.h"

namespace {
TweenManager* g_current = nullptr;
}

TweenManager::~TweenManager() {
    // Current() would otherwise go on handing out a pointer to this destroyed manager.
    if (g_current == this) g_current = nullptr;
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list) c->Release();
}

TweenManager* TweenManager::Current() {
    if (g_current) return g_current;
    Engine* e = Engine::Current();
    return e ? &e->tweens() : nullptr;
}

void TweenManager::SetCurrent(TweenManager* manager) {
    g_current = manager;
}

void TweenManager::Add(std::shared_ptr<TweenCore> core) {
    if (!core) return;
    (ticking_ ? pending_ : active_).push_back(std::move(core));
}

void TweenManager::Tick(float dt, float unscaledDt) {
    ticking_ = true;
    // New tweens wait in pending_, so active_ keeps its size through the loop.
    for (size_t i = 0; i < active_.size(); ++i) {
        std::shared_ptr<TweenCore> c = active_[i];
        if (!c->IsActive() || c->nested) continue;
        // Checked before the pause test, so a paused tween also ends once its target is gone.
        if (c->TargetsGone()) {
            c->killed = true;
            continue;
        }
        if (c->paused) continue;
        c->Advance(c->ignoreTimeScale ? unscaledDt : dt);
    }
    ticking_ = false;
    active_.insert(active_.end(), std::make_move_iterator(pending_.begin()),
                   std::make_move_iterator(pending_.end()));
    // The moves leave null pointers behind, which the other loops would dereference.
    pending_.clear();
    Compact();
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    // Matches are collected first because Complete runs callbacks, and one that adds a tween
    // outside a Tick could reallocate active_ in the middle of the loop.
    std::vector<std::shared_ptr<TweenCore>> hit;
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list)
            if (c->IsActive() && !c->nested && c->Targets(target)) hit.push_back(c);
    for (auto& c : hit) {
        if (!c->IsActive()) continue;  // an earlier completion's callback got to it first
        if (complete)
            c->Complete();
        else
            c->killed = true;
    }
    return static_cast<int>(hit.size());
}

void TweenManager::KillAll() {
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list) c->killed = true;
}

size_t TweenManager::Count() const {
    size_t n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list) n += c->IsActive() && !c->nested;
    return n;
}

void TweenManager::Compact() {
    // A tween taken over by a sequence leaves the list too, but without Release, since the
    // sequence still needs its callbacks.
    auto gone = [](const std::shared_ptr<TweenCore>& c) { return !c->IsActive() || c->nested; };
    // Released only at the end of a Tick, outside every callback (a Kill may come from one),
    // so no std::function is destroyed while it runs.
    for (auto& c : active_)
        if (gone(c) && !c->nested) c->Release();
    std::erase_if(active_, gone);
}
