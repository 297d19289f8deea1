#pragma once

#include <vector>

#include "platform/Math.h"

// Follows a finger along one stroke (a polyline in the letter box, from its start point). The
// finger has to go down near the start and keep near the line; how far along it has come only
// grows, and only by a short reach at a time, so a shortcut across the letter does not count.
class StrokeFollower {
  public:
    enum class State { Idle, Following, Done, Strayed };

    // `tolerance` is how far from the line (and from the start dot) the finger may be, in the
    // units of the points; straying is a little further than that.
    StrokeFollower(std::vector<Vector2> points, float tolerance);

    // A finger down: starts following when it is near the start, or goes on when it is near
    // where a lifted finger had got to. False (nothing changes) otherwise.
    bool Down(Vector2 p);
    // A finger move while following; Done once the end is reached, Strayed when it left the line
    // (the progress is then lost and the stroke starts again from its start dot).
    State Move(Vector2 p);
    // The finger lifted: Done when it was at the end (a dot is done by a tap), else Idle,
    // keeping how far it had come.
    State Up(Vector2 p);
    void Reset();

    State state() const { return state_; }
    // How far along the stroke the finger has come: 0..1 of its length.
    float Progress() const { return length_ > 0 ? reached_ / length_ : 1.f; }
    // The distance along the stroke that has been reached, and the point there.
    float Reached() const { return reached_; }
    Vector2 PointAt(float distance) const;
    float Length() const { return length_; }
    const std::vector<Vector2>& points() const { return points_; }
    float tolerance() const { return tolerance_; }

    // Straying is this many tolerances from the line.
    static constexpr float kStrayFactor = 1.35f;
    // The farthest ahead one move may count, in tolerances.
    static constexpr float kReachFactor = 3.f;

  private:
    // The nearest point of the stroke to p whose distance along it lies in [from, to]: its
    // distance along the stroke and from p.
    void Nearest(Vector2 p, float from, float to, float* along, float* away) const;
    void Step(Vector2 p);
    bool AtEnd() const { return reached_ >= length_ - 0.5f * tolerance_; }

    std::vector<Vector2> points_;
    std::vector<float> at_;  // distance along the stroke of each point
    float length_ = 0;
    float tolerance_;
    float reached_ = 0;
    Vector2 last_{0, 0};  // where the finger was
    State state_ = State::Idle;
};
