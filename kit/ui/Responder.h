#pragma once

#include "kit/ui/Forward.h"

#include <memory>
#include <vector>

namespace kit {

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// The chain that touches and text input travel along: view, its view controller, the superview, ...,
// the window, the application. The touch entry points forward to the next responder by default.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    // One responder at a time is first: it receives typing. Becoming first asks the current one to resign
    // first; a responder that cannot resign keeps its place.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder() const;
    static Responder* currentFirstResponder();
    // While a new first responder takes over, the old one resigns with this set.
    static bool isHandingOverFirstResponder();

    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
};

} // namespace kit
