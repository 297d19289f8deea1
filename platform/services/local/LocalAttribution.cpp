/*
 * Turns plain events and ad revenue into records of one shape, with name, parameters and time, and
 * appends each to the file as it comes.
 */
#include "platform/services/local/LocalAttribution.h"

using Json = nlohmann::ordered_json;

LocalAttribution::LocalAttribution(std::string path, std::function<std::string()> now)
    : file_(std::move(path)), now_(std::move(now)) {}

void LocalAttribution::SendEvent(const std::string& name) {
    Json line;
    line["name"] = name;
    // A plain event still carries an empty object, so a reader finds the same three members on
    // every line.
    line["parameters"] = Json::object();
    line["time"] = now_ ? now_() : "";
    file_.Append(line);
}

void LocalAttribution::TrackAdRevenue(const AdRevenueRecord& record) {
    Json params = Json::object();
    params["source"] = record.mediationNetwork;
    params["monetizationNetwork"] = record.monetizationNetwork;
    params["revenue"] = record.revenue;
    params["currency"] = record.currency;
    // The caller's own parameters get a nested object, so a key such as "revenue" among them
    // cannot overwrite the fixed member of that name.
    Json extra = Json::object();
    for (auto& [k, v] : record.parameters) extra[k] = v;
    params["additional"] = extra;
    Json line;
    line["name"] = "ad_revenue";
    line["parameters"] = params;
    line["time"] = now_ ? now_() : "";
    file_.Append(line);
}
