/*
 * Prepares the tiles once when the scene starts and turns a tap into a scene change. Start binds
 * the buttons, then asks the shared book which pages are painted and where their pictures are.
 * OpenPage leaves its choice in that same book, where the drawing screen picks it up. With no book
 * the painted marks are hidden and the tiles get no pictures, but the scene changes still run.
 */
#include "drawing/DrawingAlbum.h"

#include "content/StoreKeys.h"
#include "drawing/DrawingBook.h"
#include "drawing/DrawingSound.h"
#include "drawing/PageThumbnail.h"
#include "framework/FrameWorkUtility.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/RawImage.h"

void DrawingAlbum::Start() {
    for (size_t i = 0; i < pageButtons.size(); ++i) {
        // A copy made in each turn, so every button keeps its own page number after the loop has
        // moved on.
        const int index = static_cast<int>(i);
        FrameWorkUtility::Bind(pageButtons[i], [this, index] { OpenPage(index); });
    }
    FrameWorkUtility::Bind(btnBack, [this] { Back(); });
    DrawingBook* book = DrawingBook::instance.get();
    for (size_t i = 0; i < paintedMarks.size(); ++i)
        if (GameObject* mark = paintedMarks[i].get())
            mark->SetActive(book && book->IsPainted(static_cast<int>(i)));
    for (size_t i = 0; i < pageThumbnails.size(); ++i) {
        RawImage* thumb = pageThumbnails[i].get();
        const LetterData* letter = book ? book->Page(static_cast<int>(i)) : nullptr;
        if (thumb && letter && letter->drawingPage)
            thumb->texture = PageThumbnail::Make(letter->drawingPage->path, kThumbnailSide);
    }
}

void DrawingAlbum::Update() {
    if (Engine::Current()->input().GetKeyDown(KeyCode::Escape)) Back();
}

void DrawingAlbum::OpenPage(int index) {
    DrawingSound::Click();
    // Stored before the load, because DrawingGame::Start reads currentPage to choose its first
    // page.
    if (DrawingBook* book = DrawingBook::instance.get()) book->currentPage = book->Wrap(index);
    SceneManager::LoadScene("Game");
}

void DrawingAlbum::Back() {
    DrawingSound::Click();
    KeyValueStore& store = Engine::Current()->store();
    store.AddInt(StoreKeys::kRate, 1);
    store.Flush();
    SceneManager::LoadScene("Main");
}
