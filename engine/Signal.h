#pragma once
// A multicast event. connect() returns a Connection that disconnects the
// handler; handlers may connect or disconnect (themselves or others) while the
// signal is being emitted: a handler removed during an emit is not called
// later in that emit, a handler added during an emit first hears the next one.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Connection {
public:
    Connection() = default;
    void disconnect() {
        if (auto alive = slot_.lock()) *alive = false;
        slot_.reset();
    }
    bool connected() const {
        auto alive = slot_.lock();
        return alive && *alive;
    }

private:
    template <typename...>
    friend class Signal;
    explicit Connection(std::weak_ptr<bool> slot) : slot_(std::move(slot)) {}
    std::weak_ptr<bool> slot_;
};

// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, Connection{})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.disconnect();
            c_ = std::exchange(o.c_, Connection{});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.disconnect(); }
    void disconnect() { c_.disconnect(); }
    bool connected() const { return c_.connected(); }

private:
    Connection c_;
};

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { disconnectAll(); }

    Connection connect(Handler h) {
        // Handlers disconnected since the last emit go now: a signal that
        // rarely fires (a settings switch) would otherwise keep every one
        // its short-lived listeners ever connected.
        prune();
        auto alive = std::make_shared<bool>(true);
        slots_.push_back({std::make_shared<Handler>(std::move(h)), alive});
        return Connection(alive);
    }

    void disconnectAll() {
        for (auto& s : slots_) *s.alive = false;
        slots_.clear();
    }

    // Calls the handlers in the order they connected.
    void emit(Args... args) {
        prune();
        const size_t n = slots_.size();
        // Copy the shared handles so a handler that clears the signal
        // cannot free the function that is running.
        std::vector<Slot> now(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(n));
        for (auto& s : now) {
            if (*s.alive) (*s.fn)(args...);
        }
        prune();
    }
    void operator()(Args... args) { emit(args...); }

    size_t size() const {
        size_t n = 0;
        for (auto& s : slots_) n += *s.alive ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }
    // Handlers kept, those disconnected but not yet dropped included: what
    // the signal holds on to.
    size_t heldCount() const { return slots_.size(); }

private:
    struct Slot {
        std::shared_ptr<Handler> fn;
        std::shared_ptr<bool> alive;
    };
    void prune() {
        std::erase_if(slots_, [](const Slot& s) { return !*s.alive; });
    }
    std::vector<Slot> slots_;
};

} // namespace engine
