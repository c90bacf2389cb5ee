#include "game/board/LevelCatalogue.h"

#include "engine/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

// ---------------------------------------------------------------- lookup

const LevelGroup* LevelCatalogue::find(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : &groups[static_cast<size_t>(i)];
}

int LevelCatalogue::indexOf(std::string_view name) const {
    // A catalogue has a few dozen groups at most: a scan is all it needs.
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == name) return static_cast<int>(i);
    return -1;
}

void LevelCatalogue::add(LevelGroup group) { groups.push_back(std::move(group)); }

size_t LevelCatalogue::levelCount() const {
    size_t n = 0;
    for (const auto& g : groups) n += g.levels.size();
    return n;
}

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

namespace {

// The catalogue exactly as write() lays it out (the shipped file is made by
// it): no spaces, members in the writer's order, plain ASCII group names,
// integers as std::to_string writes them, every grid at least one cell wide
// and its rows of one length. Read by walking the text; anything else, even
// valid JSON, is left to the general reader, so a document read here gives
// what the general reader gives, and a broken one its error.
class CompactReader {
public:
    explicit CompactReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<LevelCatalogue> read() {
        LevelCatalogue cat;
        if (!eat('{')) return std::nullopt;
        if (!eat('}')) {
            do {
                if (!group(cat)) return std::nullopt;
            } while (eat(','));
            if (!eat('}')) return std::nullopt;
        }
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
        if (p_ != end_) return std::nullopt;
        return cat;
    }

private:
    bool eat(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool eat(std::string_view lit) {
        if (static_cast<size_t>(end_ - p_) < lit.size() || std::string_view(p_, lit.size()) != lit) return false;
        p_ += lit.size();
        return true;
    }

    // -?(0|[1-9][0-9]*) within an int; "-0" is left to the general reader.
    bool integer(int& out) {
        const bool negative = eat('-');
        if (p_ == end_ || *p_ < '0' || *p_ > '9' || (*p_ == '0' && negative)) return false;
        if (*p_ == '0') {
            ++p_;
            out = 0;
            return p_ == end_ || *p_ < '0' || *p_ > '9';
        }
        int64_t v = 0;
        int digits = 0;
        for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_) {
            if (++digits > 10) return false;
            v = v * 10 + (*p_ - '0');
        }
        if (negative) v = -v;
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }

    bool group(LevelCatalogue& cat) {
        if (!eat('"')) return false;
        const char* start = p_;
        while (p_ != end_ && *p_ != '"') {
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c > 0x7E || c == '\\') return false;
            ++p_;
        }
        const std::string_view name(start, static_cast<size_t>(p_ - start));
        if (!eat("\":[") || cat.find(name)) return false;
        LevelGroup g{std::string(name), {}};
        if (!eat(']')) {
            do {
                if (!level(g.levels.emplace_back())) return false;
            } while (eat(','));
            if (!eat(']')) return false;
        }
        cat.add(std::move(g));
        return true;
    }

    bool level(LevelDesp& lv) {
        if (!(eat("{\"x\":") && integer(lv.x) && eat(",\"y\":") && integer(lv.y) && eat(",\"width\":") && integer(lv.width) &&
              eat(",\"height\":") && integer(lv.height) && eat(",\"lvid\":") && integer(lv.lvid) && eat(",\"data\":[")))
            return false;
        cells_.clear();
        size_t rows = 0, cols = 0;
        do {
            if (!eat('[')) return false;
            const size_t before = cells_.size();
            do {
                if (!integer(cells_.emplace_back())) return false;
            } while (eat(','));
            if (!eat(']')) return false;
            const size_t n = cells_.size() - before;
            if (rows++ == 0) cols = n;
            else if (n != cols) return false;
        } while (eat(','));
        if (!(eat("],\"minSteps\":") && integer(lv.minSteps) && eat(",\"blockCount\":") && integer(lv.blockCount) && eat('}')))
            return false;
        if (rows > static_cast<size_t>(std::numeric_limits<int>::max()) || cols > static_cast<size_t>(std::numeric_limits<int>::max()))
            return false;
        IntGrid g(static_cast<int>(rows), static_cast<int>(cols));
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < cols; ++c) g(static_cast<int>(r), static_cast<int>(c)) = cells_[r * cols + c];
        lv.data = std::move(g);
        return true;
    }

    const char* p_;
    const char* end_;
    std::vector<int> cells_;
};

} // namespace

std::optional<LevelCatalogue> LevelCatalogue::parseCompact(std::string_view text) { return CompactReader(text).read(); }

std::optional<LevelCatalogue> LevelCatalogue::parse(std::string_view text, std::string* why) {
    if (auto fast = parseCompact(text)) return fast;
    return parseJson(text, why);
}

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

std::optional<LevelCatalogue> LevelCatalogue::readFile(const std::filesystem::path& path, std::string* why) {
    std::string reason;
    const auto text = engine::readTextFile(path, &reason);
    if (!text) {
        if (why) *why = reason;
        return std::nullopt;
    }
    return parse(*text, why);
}

// ---------------------------------------------------------------- writing

std::string LevelCatalogue::write() const {
    std::string out;
    out.reserve(levelCount() * 200 + 64);
    out += '{';
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const auto& g = groups[gi];
        if (gi) out += ',';
        out += json(g.name).dump();
        out += ":[";
        for (size_t li = 0; li < g.levels.size(); ++li) {
            const LevelDesp& l = g.levels[li];
            if (li) out += ',';
            out += "{\"x\":" + std::to_string(l.x) + ",\"y\":" + std::to_string(l.y) + ",\"width\":" + std::to_string(l.width) +
                   ",\"height\":" + std::to_string(l.height) + ",\"lvid\":" + std::to_string(l.lvid) + ",\"data\":[";
            for (int r = 0; r < l.data.rows(); ++r) {
                out += r ? ",[" : "[";
                for (int c = 0; c < l.data.cols(); ++c) {
                    if (c) out += ',';
                    out += std::to_string(l.data(r, c));
                }
                out += ']';
            }
            out += "],\"minSteps\":" + std::to_string(l.minSteps) + ",\"blockCount\":" + std::to_string(l.blockCount) + '}';
        }
        out += ']';
    }
    out += '}';
    return out;
}

// ---------------------------------------------------------------- checking

std::optional<std::string> checkLevel(const LevelDesp& lv) {
    using std::to_string;
    if (lv.width < kMinBoardSide || lv.height < kMinBoardSide || lv.width > kMaxBoardSide || lv.height > kMaxBoardSide)
        return "the board is " + to_string(lv.width) + " x " + to_string(lv.height) + " cells; the game plays boards of " +
               to_string(kMinBoardSide) + " x " + to_string(kMinBoardSide) + " to " + to_string(kMaxBoardSide) + " x " +
               to_string(kMaxBoardSide);
    if (lv.data.rows() != lv.height || lv.data.cols() != lv.width)
        return "\"data\" is " + to_string(lv.data.rows()) + " rows of " + to_string(lv.data.cols()) + " cells, but the level says " +
               to_string(lv.height) + " rows of " + to_string(lv.width);
    if (lv.blockCount < 1) return "\"blockCount\" is " + to_string(lv.blockCount) + " (at least the target car)";
    if (lv.minSteps < 0) return "\"minSteps\" is negative";
    // Every car fills at least two cells: a larger count is refused before
    // the per-car table below is sized by it (766666666 once asked for 15 GB).
    if (lv.blockCount > static_cast<long long>(lv.width) * lv.height / 2)
        return "\"blockCount\" is " + to_string(lv.blockCount) + ", more cars than a " + to_string(lv.width) + " x " +
               to_string(lv.height) + " board holds";

    struct Car {
        int count = 0;
        int minR = 1 << 30, maxR = -1, minC = 1 << 30, maxC = -1;
    };
    // The game's boards have at most 32 cars: their table stays on the stack.
    std::array<Car, 33> small;
    std::vector<Car> large;
    Car* cars = small.data();
    if (lv.blockCount >= static_cast<int>(small.size())) {
        large.resize(static_cast<size_t>(lv.blockCount) + 1);
        cars = large.data();
    }
    for (int r = 0; r < lv.height; ++r)
        for (int c = 0; c < lv.width; ++c) {
            const int v = lv.data(r, c);
            if (v < 0 || v > lv.blockCount)
                return "cell (row " + to_string(r) + ", column " + to_string(c) + ") holds " + to_string(v) +
                       ", outside 0 .. blockCount " + to_string(lv.blockCount);
            if (v == 0) continue;
            Car& car = cars[static_cast<size_t>(v)];
            ++car.count;
            car.minR = std::min(car.minR, r);
            car.maxR = std::max(car.maxR, r);
            car.minC = std::min(car.minC, c);
            car.maxC = std::max(car.maxC, c);
        }
    for (int v = 1; v <= lv.blockCount; ++v) {
        const Car& car = cars[static_cast<size_t>(v)];
        auto name = [v] { return "car " + to_string(v); };
        if (car.count == 0) return name() + " is missing from the grid";
        if (car.count < 2 || car.count > 3) return name() + " fills " + to_string(car.count) + " cells (cars are 2 or 3 cells long)";
        const bool straightH = car.minR == car.maxR && car.maxC - car.minC + 1 == car.count;
        const bool straightV = car.minC == car.maxC && car.maxR - car.minR + 1 == car.count;
        if (!straightH && !straightV) return name() + " is not a straight line of adjacent cells";
    }

    const Int2 exit = exitCellOf(lv);
    if (exit.x < 0 || exit.x >= lv.width || exit.y < 0 || exit.y >= lv.height)
        return "the exit (x " + to_string(lv.x) + ", y " + to_string(lv.y) + ") is outside the board";
    if (exit.x != 0 && exit.x != lv.width - 1 && exit.y != 0 && exit.y != lv.height - 1)
        return "the exit (x " + to_string(lv.x) + ", y " + to_string(lv.y) + ") is not on the border";

    const Car& target = cars[1];
    if (target.count != 2) return "the target car (1) is " + to_string(target.count) + " cells long (it must be 2)";
    const ExitSide side = exitSideOf(lv);
    const bool sideways = side == ExitSide::Left || side == ExitSide::Right;
    if (sideways) {
        if (target.minR != target.maxR) return "the target car must lie horizontally for an exit on the left or right border";
        if (target.minR != exit.y) return "the target car is not in the exit's row";
    } else {
        if (target.minC != target.maxC) return "the target car must lie vertically for an exit on the top or bottom border";
        if (target.minC != exit.x) return "the target car is not in the exit's column";
    }
    return std::nullopt;
}

std::optional<std::string> checkCatalogueLimits(const LevelCatalogue& cat) {
    if (cat.groups.size() > static_cast<size_t>(kMaxGroups))
        return std::to_string(cat.groups.size()) + " groups, more than the " + std::to_string(kMaxGroups) + " the group list shows";
    for (const auto& g : cat.groups)
        if (g.levels.size() > static_cast<size_t>(kMaxGroupLevels))
            return "group \"" + g.name + "\" has " + std::to_string(g.levels.size()) + " levels, more than " + std::to_string(kMaxGroupLevels) +
                   " a group";
    return std::nullopt;
}

std::optional<std::string> checkGameCatalogue(const LevelCatalogue& cat) {
    if (cat.groups.empty()) return "the catalogue has no groups";
    if (auto bad = checkCatalogue(cat)) return bad;
    const LevelGroup* exercise = cat.find("Exercise");
    if (!exercise || exercise->levels.empty()) return "no group \"Exercise\" with a level";
    return std::nullopt;
}

std::optional<std::string> checkCatalogue(const LevelCatalogue& cat) {
    if (auto bad = checkCatalogueLimits(cat)) return bad;
    for (const auto& g : cat.groups) {
        if (g.levels.empty()) return "group \"" + g.name + "\" has no levels";
        for (size_t i = 0; i < g.levels.size(); ++i) {
            const LevelDesp& lv = g.levels[i];
            auto where = [&] { return "group \"" + g.name + "\" level " + std::to_string(i); };
            if (lv.lvid != static_cast<int>(i) + 1)
                return where() + ": \"lvid\" is " + std::to_string(lv.lvid) + ", expected " + std::to_string(i + 1);
            if (auto why = checkLevel(lv)) return where() + ": " + *why;
        }
    }
    return std::nullopt;
}
