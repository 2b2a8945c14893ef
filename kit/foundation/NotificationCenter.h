#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

struct Notification {
    std::string name;
    std::map<std::string, std::any> userInfo;
};

class NotificationToken;

// Observers are called on the main thread: a post from the main thread calls them at once, in the order
// they were added; a post from another thread reaches them through the main queue.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // The observation lasts while the token lives, or until `removeObserver`.
    [[nodiscard]] std::shared_ptr<NotificationToken> addObserver(std::string name, Block block);
    void removeObserver(const std::shared_ptr<NotificationToken>& token);
    void post(std::string name, std::map<std::string, std::any> userInfo = {});

private:
    struct Observation;
    friend class NotificationToken;
    void deliver(const Notification& notification);

    std::mutex mutex_;
    std::vector<std::weak_ptr<Observation>> observations_;
};

class NotificationToken {
public:
    ~NotificationToken();
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;

private:
    friend class NotificationCenter;
    explicit NotificationToken(std::shared_ptr<NotificationCenter::Observation> observation);
    std::shared_ptr<NotificationCenter::Observation> observation_;
};

} // namespace kit
