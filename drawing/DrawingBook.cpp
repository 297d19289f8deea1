#include "drawing/DrawingBook.h"

#include "platform/GameObject.h"

void DrawingBook::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
}

const LetterData* DrawingBook::Page(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return &pages[static_cast<size_t>(index)];
}

std::shared_ptr<PaintHistory> DrawingBook::PaintingOf(int index) {
    auto& slot = paintings_[index];
    if (!slot) slot = std::make_shared<PaintHistory>();
    return slot;
}

bool DrawingBook::IsPainted(int index) const {
    auto it = paintings_.find(index);
    return it != paintings_.end() && !it->second->IsBlank();
}

int DrawingBook::Wrap(int index) const {
    const int n = PageCount();
    if (n == 0) return 0;
    return ((index % n) + n) % n;
}
