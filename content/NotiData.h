/*
 * Plain data for one reminder: its channel's identity and switches beside its own texts, icons and
 * numbers; by default badge, lights and vibration are on.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One kind of planned reminder and its channel.
struct NotiData {
    std::string channelID;
    std::string channelName;
    std::string channelDes;
    bool canShowBadge = true;
    bool canBypassDnd = false;
    bool enableLights = true;
    bool enableVibration = true;
    std::vector<int64_t> virationPattern;
    int explicitID = 0;
    std::string title;
    std::string content;
    std::string group;
    std::string smallIconName;
    std::string largeIconName;
    int notiType = 0;
};
