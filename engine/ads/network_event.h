// The simulated networks' events and questions. An event is a list of handlers that the network
// raises later, on the frame loop; a question is asked by the network before it shows an ad, and
// the answer of the last handler added decides (with no handler the network's own default holds).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eyrie {

using HandlerId = std::uint64_t;

template <class... Args>
class NetworkEvent {
  public:
    using Handler = std::function<void(Args...)>;

    HandlerId add(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    // Removing an id that is not there does nothing.
    void remove(HandlerId id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }

    // Handlers added or removed by a handler take effect from the next raise.
    void raise(Args... args) const {
        const auto snapshot = handlers_;
        for (const Entry& e : snapshot)
            e.handler(args...);
    }

  private:
    struct Entry {
        HandlerId id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    HandlerId lastId_ = 0;
};

template <class... Args>
class NetworkQuestion {
  public:
    using Answerer = std::function<bool(Args...)>;

    HandlerId add(Answerer answerer) {
        answerers_.push_back({++lastId_, std::move(answerer)});
        return lastId_;
    }
    void remove(HandlerId id) {
        std::erase_if(answerers_, [id](const Entry& e) { return e.id == id; });
    }
    std::size_t size() const { return answerers_.size(); }

    // Every answerer is asked in order; the last one's answer counts.
    bool ask(bool otherwise, Args... args) const {
        const auto snapshot = answerers_;
        bool answer = otherwise;
        for (const Entry& e : snapshot)
            answer = e.answerer(args...);
        return answer;
    }

  private:
    struct Entry {
        HandlerId id;
        Answerer answerer;
    };
    std::vector<Entry> answerers_;
    HandlerId lastId_ = 0;
};

}  // namespace eyrie
