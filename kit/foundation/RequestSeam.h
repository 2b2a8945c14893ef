#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace kit {

// A system dialog seen from the code that asks for it: an installed presenter shows it (the desktop
// shell's real dialog); without one the request waits until somebody answers it (the harness, in
// tests). A default-constructed answer means the dialog was cancelled. Main thread only.
template <class Request, class Answer>
class RequestSeam {
public:
    using Completion = std::function<void(Answer answer)>;
    using Presenter = std::function<void(const Request& request, Completion completion)>;

    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    // A request still waiting when another comes is cancelled.
    void present(Request request, Completion completion)
    {
        if (pending_)
            answer(Answer{});
        if (presenter_) {
            auto presenter = presenter_;
            presenter(request, std::move(completion));
            return;
        }
        pending_ = std::move(request);
        completion_ = std::move(completion);
    }

    const Request* pendingRequest() const { return pending_ ? &*pending_ : nullptr; }

    // Answers the waiting request; false when none waits.
    bool answer(Answer chosen)
    {
        if (!pending_)
            return false;
        auto completion = std::move(completion_);
        pending_.reset();
        completion_ = nullptr;
        if (completion)
            completion(std::move(chosen));
        return true;
    }

    void reset()
    {
        presenter_ = nullptr;
        pending_.reset();
        completion_ = nullptr;
    }

private:
    Presenter presenter_;
    std::optional<Request> pending_;
    Completion completion_;
};

} // namespace kit
