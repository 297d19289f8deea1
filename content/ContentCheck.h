#pragma once

#include <memory>
#include <string>

class ContentPack;

// The start-up check of a loaded pack: the first fault, as one message naming the file, the
// record and the member ("content.json: questionAsset.dataList[3].videoIndex: ..."), so a
// broken pack stops the app at start instead of failing later.
class ContentCheck {
  public:
    // "" when the pack is sound.
    static std::string Check(const ContentPack& pack);
    // Load then Check; nullptr with *error holding the one message.
    static std::shared_ptr<ContentPack> LoadAndCheck(const std::string& assetsDir,
                                                     std::string* error);
    // A plain file name: letters, digits, ".", "_", "-", not starting with ".".
    static bool IsPlainFileName(const std::string& name);
};
