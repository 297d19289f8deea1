#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/LetterData.h"
#include "content/StrokeSet.h"
#include "drawing/PaintHistory.h"
#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"

// The colouring book the album and the canvas share for the whole run: its letter pages, the
// page the child picked and what was painted on each page.
class DrawingBook : public Singleton<DrawingBook> {
  public:
    std::vector<LetterData> pages;
    int currentPage = 0;
    // How each letter is written, for tracing.
    std::shared_ptr<const StrokeSet> strokes;

    // The first book registers itself and survives scene changes; a later one removes itself.
    void Awake() override;

    int PageCount() const { return static_cast<int>(pages.size()); }
    const LetterData* Page(int index) const;
    // The painting of a page, created empty on first use.
    std::shared_ptr<PaintHistory> PaintingOf(int index);
    bool IsPainted(int index) const;
    // `index` wrapped into the page range (0 when there are no pages).
    int Wrap(int index) const;
    // The strokes of a form of a page's letter (upper or lower case), or nullptr when it has
    // none to trace.
    const std::vector<StrokeSet::Stroke>* StrokesOf(int index, bool upper) const;
    // The sound of a page's letter ("/b/").
    std::shared_ptr<AudioClip> SoundOf(int index) const;
    // "A" or "a" for the letter "A" (or "a").
    static std::string TracingGlyph(const std::string& letter, bool upper);

  private:
    std::map<int, std::shared_ptr<PaintHistory>> paintings_;
};
