#include "game/solver/SolveData.h"

#include <nlohmann/json.hpp>

namespace SolveData {

std::string SolveInputStructure::ToString() const {
    // ordered_json keeps the keys in the order they are written.
    nlohmann::ordered_json blockList = nlohmann::ordered_json::array();
    for (const Block& b : blocks) {
        nlohmann::ordered_json o;
        o["shape"] = b.shape;
        o["position"] = b.position;
        o["directions"] = b.directions;
        blockList.push_back(std::move(o));
    }
    nlohmann::ordered_json doc;
    doc["name"] = name ? nlohmann::ordered_json(*name) : nlohmann::ordered_json(nullptr);
    doc["blocks"] = std::move(blockList);
    doc["boardSize"] = boardSize;
    doc["escapePoint"] = escapePoint;
    return doc.dump();
}

} // namespace SolveData
