/*
 * Checks that a finger follows a line of points from start to end, with progress kept as one
 * number, the distance reached along the line. Down begins at the first point or resumes near the
 * reached one, Move advances in short steps, and Up leaves an unfinished line Idle with its
 * progress kept. Straying loses the progress, and Done stays until Reset. Each step searches only
 * a window around the progress, so a far part of the line that passes close by is not mistaken for
 * the next one.
 */
#include "drawing/StrokeFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

StrokeFollower::StrokeFollower(std::vector<Vector2> points, float tolerance)
    : points_(std::move(points)), tolerance_(tolerance) {
    at_.reserve(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
        // at_ becomes the distance of each point from the start: gaps of 3 and 4 give 0, 3, 7.
        if (i > 0) length_ += Vector2::Distance(points_[i - 1], points_[i]);
        at_.push_back(length_);
    }
}

Vector2 StrokeFollower::PointAt(float distance) const {
    if (points_.empty()) return {0, 0};
    for (size_t i = 1; i < points_.size(); ++i) {
        // With at_ 0, 3, 7, a distance of 5 lies in the second segment at t = (5 - 3) / 4 = 0.5.
        // Doubled points make a segment of length 0, hence the guard below.
        if (distance <= at_[i]) {
            const float seg = at_[i] - at_[i - 1];
            const float t = seg > 0 ? (distance - at_[i - 1]) / seg : 0;
            return Vector2::Lerp(points_[i - 1], points_[i], std::clamp(t, 0.f, 1.f));
        }
    }
    return points_.back();
}

// Finds the point closest to p between the distances from and to. The result stays at infinity
// when there are no points or no segment touches that window.
void StrokeFollower::Nearest(Vector2 p, float from, float to, float* along, float* away) const {
    *along = from;
    *away = std::numeric_limits<float>::infinity();
    if (points_.size() == 1) {
        *away = Vector2::Distance(p, points_[0]);
        return;
    }
    for (size_t i = 1; i < points_.size(); ++i) {
        const float s0 = at_[i - 1], s1 = at_[i];
        if (s1 < from || s0 > to) continue;
        const Vector2 a = points_[i - 1], b = points_[i];
        const float seg = s1 - s0;
        float t = 0;
        if (seg > 0) {
            const float dx = b.x - a.x, dy = b.y - a.y;
            // Projects p onto the segment: 0 is its start, 1 its end, and values outside that are
            // clamped below.
            t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (seg * seg);
        }
        // Only the part of the segment inside the window counts.
        const float tMin = seg > 0 ? std::max(0.f, (from - s0) / seg) : 0;
        // For a segment from 3 to 7 and a window ending at 5, t may go up to 0.5.
        const float tMax = seg > 0 ? std::min(1.f, (to - s0) / seg) : 0;
        t = std::clamp(t, tMin, tMax);
        const Vector2 q = Vector2::Lerp(a, b, t);
        const float d = Vector2::Distance(p, q);
        if (d < *away) {
            *away = d;
            *along = s0 + t * seg;
        }
    }
}

bool StrokeFollower::Down(Vector2 p) {
    if (state_ == State::Done) return false;
    // A finger lifted on the way may go on from where it was.
    if (reached_ > 0 && Vector2::Distance(p, PointAt(reached_)) <= tolerance_) {
        state_ = State::Following;
        last_ = p;
        return true;
    }
    // Away from the reached point only the start of the line will do, and pressing there replaces
    // any earlier progress.
    if (points_.empty() || Vector2::Distance(p, points_.front()) > tolerance_) return false;
    float along = 0, away = 0;
    Nearest(p, 0, std::min(length_, tolerance_), &along, &away);
    reached_ = along;
    last_ = p;
    state_ = State::Following;
    return true;
}

StrokeFollower::State StrokeFollower::Move(Vector2 p) {
    if (state_ != State::Following) return state_;
    // A quick finger (or a slow frame) jumps; the way between is followed in short steps, so
    // only leaving the line counts, not the speed.
    const float jump = Vector2::Distance(last_, p);
    // With a tolerance of 20, a jump of 95 takes 10 steps of 9.5. At least one step is made, so a
    // still finger is checked too; the cap bounds the work for a huge jump.
    const int steps = std::clamp(static_cast<int>(std::ceil(jump / (0.5f * tolerance_))), 1, 200);
    const Vector2 from = last_;
    for (int i = 1; i <= steps && state_ == State::Following; ++i)
        Step(Vector2::Lerp(from, p, static_cast<float>(i) / steps));
    return state_;
}

void StrokeFollower::Step(Vector2 p) {
    last_ = p;
    float along = 0, away = 0;
    // The window reaches back by one tolerance and ahead by a limited stretch, so a shortcut
    // across the letter cannot skip part of the line.
    Nearest(p, std::max(0.f, reached_ - tolerance_),
            std::min(length_, reached_ + kReachFactor * tolerance_), &along, &away);
    if (away > kStrayFactor * tolerance_) {
        // With no progress left, the next Down has to begin at the first point.
        reached_ = 0;
        state_ = State::Strayed;
        return;
    }
    // Moving back along the line does not take away progress.
    reached_ = std::max(reached_, along);
    // AtEnd is not enough by itself: the finger must also be close to the last point.
    if (AtEnd() && Vector2::Distance(p, points_.back()) <= tolerance_) state_ = State::Done;
}

StrokeFollower::State StrokeFollower::Up(Vector2 p) {
    if (state_ != State::Following) return state_;
    // The last stretch up to the lift counts as well and may finish or lose the line, so the state
    // is checked again.
    Move(p);
    if (state_ == State::Following) {
        if (AtEnd() && Vector2::Distance(p, points_.back()) <= tolerance_) {
            state_ = State::Done;
        } else {
            state_ = State::Idle;
        }
    }
    return state_;
}

void StrokeFollower::Reset() {
    reached_ = 0;
    state_ = State::Idle;
}
