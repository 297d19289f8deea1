#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/GameAsset.h"
#include "framework/GameData.h"
#include "framework/MonoSingleton.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class KeyValueStore;

// Registry of content records (by type) and of data records, and the store through which data
// records persist: each under one key as Base64 of the UTF-8 bytes of compact JSON.
// A record type R is stored through nlohmann's to_json(ordered_json&, const R&) and
// from_json(const ordered_json&, R&) (the latter overwriting only the members present).
class DataManager : public MonoSingleton<DataManager> {
  public:
    std::vector<std::shared_ptr<GameAsset>> assetsList;
    std::vector<Ref<GameData>> gameDatasList;

    // The first registered content record of exactly class T, or nullptr.
    template <class T>
    T* GetAsset() const {
        for (const auto& asset : assetsList) {
            if (!asset) {
                Log::Error("Missing GameAsset: " + BareTypeName(typeid(T)));
                return nullptr;
            }
            const GameAsset& record = *asset;
            if (typeid(record) == typeid(T)) return static_cast<T*>(asset.get());
        }
        return nullptr;
    }

    // The first registered data record of exactly class T, or nullptr.
    template <class T>
    T* GetData() const {
        for (const auto& ref : gameDatasList) {
            GameData* data = ref.get();
            if (!data) {
                Log::Error("Missing GameData: " + BareTypeName(typeid(T)));
                return nullptr;
            }
            if (typeid(*data) == typeid(T)) return static_cast<T*>(data);
        }
        return nullptr;
    }

    // Stores the record under `key` and flushes the store.
    template <class T>
    void SaveData(const std::string& key, const T& userSaveData) {
        nlohmann::ordered_json json = userSaveData;
        SaveText(key, json.dump());
    }

    // The record stored under `key`, or nullptr when the key is missing or empty. A value that
    // cannot be decoded is moved aside (logged) to "<key>.corrupt", or when that is taken to
    // "<key>.corrupt.1", ".2", ..., so the caller starts afresh and no earlier copy is lost.
    template <class T>
    std::unique_ptr<T> LoadData(const std::string& key) {
        std::optional<nlohmann::ordered_json> json = LoadJson(key);
        if (!json) return nullptr;
        auto record = std::make_unique<T>();
        try {
            from_json(*json, *record);
        } catch (const std::exception& e) {
            SetAsideCorrupt(key, e.what());
            return nullptr;
        }
        return record;
    }

    // Appended to a record's key to name where an undecodable value is set aside.
    static constexpr const char* kSetAsideSuffix = ".corrupt";
    // The key the next undecodable value of `key` is set aside under: the first free one.
    static std::string SetAsideKeyFor(const KeyValueStore& store, const std::string& key);

    // What the child sees when the store cannot be written (a full disk, a read-only folder).
    static constexpr const char* kNotSavedNotice =
        "Your stars could not be saved. Ask a grown-up to free some space.";
    // How often a failed flush is tried again, in seconds of real time.
    static constexpr double kRetrySeconds = 1.0;

    bool HasData(const std::string& key) const;
    void LoadAllData();
    void SaveAllData();
    void DeleteAllData();

    // Marks the manager to survive scene changes, then loads or creates every data record.
    void Initiate() override;
    // While the store cannot be written: the notice once, and a new attempt every second.
    void Update() override;
    void OnApplicationQuit() override { SaveAllData(); }
    void OnApplicationPause(bool paused) override {
        if (paused) SaveAllData();
    }

    // The stored text of a JSON document and back (Base64 of its UTF-8 bytes).
    static std::string EncodeStored(const std::string& jsonText);
    // The JSON object, or nullopt with *why set when the text is not Base64, UTF-8 or a JSON
    // object.
    static std::optional<nlohmann::ordered_json> DecodeStored(const std::string& stored,
                                                              std::string* why);

  private:
    void SaveText(const std::string& key, const std::string& jsonText);
    std::optional<nlohmann::ordered_json> LoadJson(const std::string& key);
    void SetAsideCorrupt(const std::string& key, const std::string& why);

    bool noticeShown_ = false;  // for the failures since the last good flush
    double lastAttempt_ = 0;    // real time of the last retry
};
