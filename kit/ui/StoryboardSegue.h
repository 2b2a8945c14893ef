#pragma once

#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

namespace kit {

// A transition from one screen to another under a name, as an interface file declares it. It holds
// both screens for as long as it lives; a custom transition says in `perform` how the destination comes
// on screen.
class StoryboardSegue {
public:
    StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination)
        : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination))
    {
    }
    virtual ~StoryboardSegue() = default;

    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<ViewController>& source() const { return source_; }
    const std::shared_ptr<ViewController>& destination() const { return destination_; }

    virtual void perform() = 0;

private:
    std::string identifier_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
};

} // namespace kit
