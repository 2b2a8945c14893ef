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

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
};

} // namespace kit
