// The general catalogue reader: any JSON text, streamed once, with the
// first problem named by its byte offset or its group and level.

#include "game/board/LevelCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

// ---------------------------------------------------------------- reading

namespace {

using nlohmann::json;

// Streams the document once, building levels as it goes: no DOM, so a big
// catalogue loads in a few milliseconds.
class CatalogueReader final : public nlohmann::json_sax<json> {
public:
    explicit CatalogueReader(LevelCatalogue& out) : out_(out) {}

    std::string error;

    bool null() override { return scalar(std::nullopt); }
    bool boolean(bool) override { return scalar(std::nullopt); }
    bool number_integer(number_integer_t v) override { return scalar(v); }
    bool number_unsigned(number_unsigned_t v) override {
        return scalar(v > static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max())
                          ? std::numeric_limits<int64_t>::max()
                          : static_cast<int64_t>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return scalar(std::nullopt); }
    bool string(string_t&) override { return scalar(std::nullopt); }
    bool binary(binary_t&) override { return scalar(std::nullopt); }

    bool start_object(std::size_t) override {
        if (stack_.empty()) return push(Ctx::Root);
        switch (stack_.back()) {
        case Ctx::Skip: return push(Ctx::Skip);
        case Ctx::Root: return fail("group \"" + groupName() + "\" is not an array");
        case Ctx::Group:
            level_ = LevelDesp{};
            hasData_ = false;
            return push(Ctx::Level);
        case Ctx::Level:
            if (field_ == Field::Data) return fail(where() + ": \"data\" is not an array");
            if (field_ != Field::Unknown) return fail(where() + ": \"" + key_ + "\" is not an integer");
            return push(Ctx::Skip);
        case Ctx::Data:
        case Ctx::Row: return fail(where() + ": \"data\" holds a value that is not an integer array");
        }
        return false;
    }

    bool key(string_t& k) override {
        switch (stack_.back()) {
        case Ctx::Root:
            if (out_.find(k)) return fail("group \"" + k + "\" appears twice");
            out_.add(LevelGroup{k, {}});
            return true;
        case Ctx::Level:
            key_ = k;
            field_ = fieldFor(k);
            return true;
        default: return true;
        }
    }

    bool end_object() override {
        const Ctx done = stack_.back();
        stack_.pop_back();
        if (done == Ctx::Level) {
            if (hasData_ && !buildGrid()) return false;
            out_.groups.back().levels.push_back(std::move(level_));
        }
        return true;
    }

    bool start_array(std::size_t) override {
        if (stack_.empty()) return fail("the document is not a JSON object");
        switch (stack_.back()) {
        case Ctx::Skip: return push(Ctx::Skip);
        case Ctx::Root: return push(Ctx::Group);
        case Ctx::Group: return fail("group \"" + groupName() + "\" level " + std::to_string(levelIndex()) + " is not an object");
        case Ctx::Level:
            if (field_ == Field::Data) {
                hasData_ = true;
                cells_.clear();
                rowEnds_.clear();
                return push(Ctx::Data);
            }
            if (field_ != Field::Unknown) return fail(where() + ": \"" + key_ + "\" is not an integer");
            return push(Ctx::Skip);
        case Ctx::Data: return push(Ctx::Row);
        case Ctx::Row: return fail(where() + ": \"data\" holds a value that is not an integer");
        }
        return false;
    }

    bool end_array() override {
        if (stack_.back() == Ctx::Row) rowEnds_.push_back(cells_.size());
        stack_.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        if (error.empty()) error = "not valid JSON at byte " + std::to_string(position) + " (" + shortReason(ex.what()) + ")";
        return false;
    }

private:
    enum class Ctx { Root, Group, Level, Data, Row, Skip };

    bool push(Ctx c) {
        stack_.push_back(c);
        return true;
    }

    bool fail(std::string msg) {
        if (error.empty()) error = std::move(msg);
        return false;
    }

    static std::string shortReason(std::string what) {
        // nlohmann's text starts with "[json.exception.parse_error.101] parse error at ...: "
        if (auto p = what.rfind(": "); p != std::string::npos) what = what.substr(p + 2);
        return what;
    }

    std::string groupName() const { return out_.groups.empty() ? std::string() : out_.groups.back().name; }
    size_t levelIndex() const { return out_.groups.empty() ? 0 : out_.groups.back().levels.size(); }
    std::string where() const { return "group \"" + groupName() + "\" level " + std::to_string(levelIndex()); }

    bool scalar(std::optional<int64_t> v) {
        if (stack_.empty()) return fail("the document is not a JSON object");
        switch (stack_.back()) {
        case Ctx::Skip: return true;
        case Ctx::Root: return fail("group \"" + groupName() + "\" is not an array");
        case Ctx::Group: return fail(where() + " is not an object");
        case Ctx::Level: {
            if (field_ == Field::Data) return fail(where() + ": \"data\" is not an array");
            if (field_ == Field::Unknown) return true; // a member we do not know
            if (!v) return fail(where() + ": \"" + key_ + "\" is not an integer");
            if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
                return fail(where() + ": \"" + key_ + "\" is out of range");
            intField() = static_cast<int>(*v);
            return true;
        }
        case Ctx::Data: return fail(where() + ": \"data\" row " + std::to_string(rowEnds_.size()) + " is not an array");
        case Ctx::Row:
            if (!v) return fail(where() + ": \"data\" holds a value that is not an integer");
            if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
                return fail(where() + ": \"data\" holds a value out of range");
            cells_.push_back(static_cast<int>(*v));
            return true;
        }
        return false;
    }

    enum class Field { Unknown, X, Y, Width, Height, Lvid, MinSteps, BlockCount, Data };

    static Field fieldFor(const std::string& k) {
        if (k == "x") return Field::X;
        if (k == "y") return Field::Y;
        if (k == "width") return Field::Width;
        if (k == "height") return Field::Height;
        if (k == "lvid") return Field::Lvid;
        if (k == "minSteps") return Field::MinSteps;
        if (k == "blockCount") return Field::BlockCount;
        if (k == "data") return Field::Data;
        return Field::Unknown;
    }

    int& intField() {
        switch (field_) {
        case Field::X: return level_.x;
        case Field::Y: return level_.y;
        case Field::Width: return level_.width;
        case Field::Height: return level_.height;
        case Field::Lvid: return level_.lvid;
        case Field::MinSteps: return level_.minSteps;
        default: return level_.blockCount;
        }
    }

    // The rows were read into one flat list; they must all be as long as row 0.
    bool buildGrid() {
        const size_t rows = rowEnds_.size();
        const size_t cols = rows ? rowEnds_[0] : 0;
        for (size_t r = 1; r < rows; ++r)
            if (rowEnds_[r] - rowEnds_[r - 1] != cols)
                return fail(where() + ": \"data\" row " + std::to_string(r) + " has " + std::to_string(rowEnds_[r] - rowEnds_[r - 1]) +
                            " cells, row 0 has " + std::to_string(cols));
        IntGrid g(static_cast<int>(rows), static_cast<int>(cols));
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < cols; ++c) g(static_cast<int>(r), static_cast<int>(c)) = cells_[r * cols + c];
        level_.data = std::move(g);
        return true;
    }

    LevelCatalogue& out_;
    std::vector<Ctx> stack_;
    std::string key_;
    Field field_ = Field::Unknown;
    LevelDesp level_;
    std::vector<int> cells_;      // the grid's numbers, row after row
    std::vector<size_t> rowEnds_; // where each row ends in cells_
    bool hasData_ = false;
};

} // namespace

std::optional<LevelCatalogue> LevelCatalogue::parseJson(std::string_view text, std::string* why) {
    LevelCatalogue cat;
    CatalogueReader reader(cat);
    const bool ok = json::sax_parse(text.data(), text.data() + text.size(), &reader);
    if (!ok) {
        if (why) *why = reader.error.empty() ? "not a valid catalogue" : reader.error;
        return std::nullopt;
    }
    return cat;
}
