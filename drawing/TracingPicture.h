#pragma once

#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/ui/Texture.h"

// The pixels of a tracing page: writing lines, the letter large and faint, a dotted guide with
// arrows along the stroke to trace, and the colour of what the finger has traced. Points are in
// the letter box (0..1, y down).
class TracingPicture {
  public:
    using Stroke = std::vector<Vector2>;

    explicit TracingPicture(int size = 512);

    // A new letter: draws the lines and the faint letter once; nothing traced yet.
    void SetLetter(const std::vector<Stroke>& strokes, Color ink);
    // Shows stroke `current` as the one to trace (its dotted guide and arrows), strokes before it
    // traced in full, and `reached` of the current one (a distance along it); `current` equal to
    // the stroke count shows the letter done.
    void Show(int current, float reached);
    // Adds to the current stroke's colour up to `reached` (it only grows between Shows).
    void Extend(float reached);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int size() const { return size_; }
    // How many pixels hold the ink colour (tests).
    size_t InkPixels() const;

    // Sizes in the letter box.
    static constexpr float kFaintRadius = 0.052f;
    static constexpr float kInkRadius = 0.040f;
    static constexpr float kDotRadius = 0.011f;
    static constexpr float kDotStep = 0.038f;
    static constexpr float kArrowStep = 0.22f;

  private:
    void Capsule(std::vector<uint8_t>& px, Vector2 a, Vector2 b, float radius, Color c) const;
    void Polyline(std::vector<uint8_t>& px, const Stroke& s, float upTo, float radius,
                  Color c) const;
    void Guide(std::vector<uint8_t>& px, const Stroke& s) const;
    void Upload();

    int size_;
    std::vector<Stroke> strokes_;
    Color ink_;
    std::vector<uint8_t> base_;    // lines and the faint letter
    std::vector<uint8_t> pixels_;  // what is shown
    int current_ = 0;
    float reached_ = 0;
    std::shared_ptr<Texture> texture_;
};
