#pragma once

// Marks a read-only content record as registrable in DataManager's assetsList.
class GameAsset {
  public:
    virtual ~GameAsset() = default;
};
