#pragma once

#include "kit/services/MailComposeViewController.h"
#include "kit/ui/ViewController.h"

#include <string>

namespace tarvel {

// Lets the golfer write to the developer at `supportAddress`, presented by `screen`: a ready-addressed
// mail composer where mail can be sent, otherwise an alert that opens the mail application or copies the
// address. Every outcome ends in a toast.
void contactDeveloper(kit::ViewController& screen, const std::string& supportAddress);
void showContactOptions(kit::ViewController& screen, const std::string& supportAddress);
void openMailApp(kit::ViewController& screen, const std::string& supportAddress);
void copyEmailAddress(kit::ViewController& screen, const std::string& supportAddress);
// The toast for how the composer was left, shown 0.5 s later.
void showMailResultToast(kit::ViewController& screen, kit::MailComposeResult result);

// "<display name> App Support", "Unknown" standing in for a missing display name.
std::string supportMailSubject();
std::string mailResultMessage(kit::MailComposeResult result);

} // namespace tarvel
