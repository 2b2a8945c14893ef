/*
 * Builds the settings list from a table of titles in four sections, the last filled from
 * BuildSettings::otherApps. Each cell and each tap rebuilds a SettingsRow from its title through
 * makeSettingsRow, which picks the icon, tile colour and action; nothing is kept between calls. A
 * title that matches no case becomes a blank row that does nothing. The controller is data source
 * and delegate of the table viewDidLoad adds, and rating, sharing, privacy and terms call into
 * Actions.cpp.
 */
#include "src/settings/SettingsViewController.h"

#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "src/app/BuildSettings.h"
#include "src/settings/Actions.h"
#include "src/settings/SettingsList.h"
#include "src/ui/ContactDeveloper.h"

namespace tarvel {

namespace {

constexpr double rowHeight = 50;
constexpr double firstHeaderHeight = 32;
constexpr double footerHeight = 20;
constexpr double tileFraction = 0.55;
constexpr double symbolSide = 18;
constexpr double xIconSide = 14;
constexpr const char* xIconName = "twitter";

// Section order fixes row positions: Contact Us first, then rate, share and X, then privacy and
// terms, then the other applications in BuildSettings order. An empty otherApps list leaves an
// empty fourth section.
std::vector<std::vector<std::string>> settingsTitles()
{
    std::vector<std::string> others;
    for (const auto& app : BuildSettings::otherApps())
        others.push_back(app.title);
    return {
        {"Contact Us"},
        {"Rate This App", "Share This App", "Follow Me On X"},
        {"Privacy Policy", "Terms & Conditions"},
        others,
    };
}

// Both helpers render at the main screen's scale.
kit::Image symbol(const std::string& name) { return kit::symbolImage(name, {}, kit::Screen::main().scale()); }
kit::Image asset(const std::string& name) { return kit::AssetCatalog::image(name, kit::Screen::main().scale()); }

// The maker's other applications show their own icon filling the tile; titles that hold a hyphen are theirs.
bool isOtherApp(const std::string& title) { return title.find('-') != std::string::npos; }

// The tile's height is 55% of the cell's and its width equals its height, so a 50-point row gets a
// 27.5-point square whose leading edge is 20 points in.
std::shared_ptr<kit::View> makeIconTile(kit::TableViewCell& cell, const SettingsRow& row)
{
    auto tile = kit::makeView<kit::View>();
    tile->setBackgroundColor(row.tileColor.withAlphaComponent(0.9));
    tile->setUserInteractionEnabled(false);
    tile->setClipsToBounds(true);
    tile->setCornerRadius(isOtherApp(row.title) ? 8 : 4);
    tile->setTranslatesAutoresizingMaskIntoConstraints(false);
    cell.contentView().addSubview(tile);
    kit::LayoutConstraint::activate({
        tile->leadingAnchor().constraintEqualTo(cell.leadingAnchor(), 20),
        tile->centerYAnchor().constraintEqualTo(cell.centerYAnchor()),
        tile->heightAnchor().constraintEqualTo(cell.heightAnchor(), tileFraction),
        tile->widthAnchor().constraintEqualTo(tile->heightAnchor()),
    });
    return tile;
}

void addIcon(kit::View& tile, const SettingsRow& row)
{
    auto icon = kit::makeView<kit::ImageView>(row.icon);
    icon->setTintColor(kit::Color::white());
    icon->setContentMode(kit::ContentMode::scaleAspectFit);
    icon->setUserInteractionEnabled(false);
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    tile.addSubview(icon);
    // Other applications' icons fill the whole tile and skip the fixed-size centring below.
    if (isOtherApp(row.title)) {
        kit::LayoutConstraint::activate({
            icon->topAnchor().constraintEqualTo(tile.topAnchor()),
            icon->bottomAnchor().constraintEqualTo(tile.bottomAnchor()),
            icon->leadingAnchor().constraintEqualTo(tile.leadingAnchor()),
            icon->trailingAnchor().constraintEqualTo(tile.trailingAnchor()),
        });
        return;
    }
    // The X asset is recognised by comparing images and gets the smaller 14-point side; every
    // other icon is 18 points, centred in the tile.
    double side = row.icon == asset(xIconName) ? xIconSide : symbolSide;
    kit::LayoutConstraint::activate({
        icon->centerXAnchor().constraintEqualTo(tile.centerXAnchor()),
        icon->centerYAnchor().constraintEqualTo(tile.centerYAnchor()),
        icon->widthAnchor().constraintEqualToConstant(side),
        icon->heightAnchor().constraintEqualToConstant(side),
    });
}

// The label is never given text, so the footer is only blank space below each section.
std::shared_ptr<kit::View> makeEmptyFooter()
{
    auto footer = kit::makeView<kit::View>();
    footer->setBackgroundColor(kit::Color::clear());
    auto label = kit::makeView<kit::Label>();
    label->setNumberOfLines(2);
    label->setFont(kit::Font::systemFont(13));
    label->setTextColor(kit::Color::lightGray());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    footer->addSubview(label);
    kit::LayoutConstraint::activate({
        label->leadingAnchor().constraintEqualTo(footer->leadingAnchor(), 16),
        label->topAnchor().constraintEqualTo(footer->topAnchor(), 8),
    });
    return footer;
}

} // namespace

// appID is copied from the build and the titles are built once here, so the rows reflect otherApps
// as it was at construction.
SettingsViewController::SettingsViewController()
    : tableView(kit::makeView<kit::TableView>()), appID(BuildSettings::appID), buttonTitles(settingsTitles())
{
}

void SettingsViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setUpNavigation();
    configureSettingsTable();
}

void SettingsViewController::setUpNavigation()
{
    // The weak capture keeps the close button, which the screen holds, from owning the screen in
    // return.
    std::weak_ptr<SettingsViewController> weakSelf = std::static_pointer_cast<SettingsViewController>(sharedController());
    configureListNavigation(*this, "Settings", [weakSelf] {
        if (auto self = weakSelf.lock())
            self->dismissVC();
    });
}

void SettingsViewController::configureSettingsTable()
{
    auto self = std::static_pointer_cast<SettingsViewController>(sharedController());
    // Only the footer height is set here; header heights come from
    // tableViewHeightForHeaderInSection.
    tableView = addListTable(*this, self, self);
    tableView->setSectionFooterHeight(footerHeight);
}

void SettingsViewController::dismissVC()
{
    // The soft haptic tap is skipped on vision devices; the dismissal happens either way.
    if (kit::DeviceProfile::current().idiom != kit::UserInterfaceIdiom::vision)
        kit::ImpactFeedbackGenerator(kit::ImpactFeedbackGenerator::Style::soft).impactOccurred();
    dismiss(true);
}

SettingsRow SettingsViewController::makeSettingsRow(const std::string& title)
{
    // Titles are matched by exact string, so a title changed in settingsTitles but not here
    // becomes a blank row.
    auto self = std::static_pointer_cast<SettingsViewController>(sharedController());
    if (title == "Contact Us")
        return {symbol("envelope.fill"), kit::Color::systemGreen(), title,
                [self] { contactDeveloper(*self, BuildSettings::supportEmailAddress); }};
    if (title == "Rate This App")
        return {symbol("star.fill"), kit::Color::systemYellow(), title, [self] { self->rateApp(); }};
    if (title == "Share This App")
        return {symbol("square.and.arrow.up.fill"), kit::Color::rgba(58 / 255.0, 236 / 255.0, 163 / 255.0, 1), title,
                [self] { self->shareApp(); }};
    if (title == "Follow Me On X")
        return {asset(xIconName), kit::Color::systemIndigo(), title, [] { openXProfile(); }};
    if (title == "Privacy Policy")
        return {symbol("lock.fill"), kit::Color::systemGray(), title, [self] { self->privacy(); }};
    if (title == "Terms & Conditions")
        return {symbol("doc.text.fill"), kit::Color::systemGray(), title, [self] { self->terms(); }};
    // Other applications are found by title, and each one's store address is copied into its
    // closure.
    for (const auto& app : BuildSettings::otherApps()) {
        if (title == app.title)
            return {asset(app.iconName), kit::Color::systemGray(), title,
                    [address = app.storeAddress] { openStoreLink(address); }};
    }
    // For an unknown title: no icon, a clear tile, and an action that does nothing.
    return {kit::Image(), kit::Color::clear(), title, [] {}};
}

int SettingsViewController::numberOfSectionsInTableView(kit::TableView&) { return int(buttonTitles.size()); }

int SettingsViewController::tableViewNumberOfRowsInSection(kit::TableView&, int section)
{
    // at() throws for a section outside buttonTitles, but the section count comes from the same
    // vector, so every index asked for exists.
    return int(buttonTitles.at(size_t(section)).size());
}

std::shared_ptr<kit::TableViewCell> SettingsViewController::tableViewCellForRowAt(kit::TableView&,
                                                                                 kit::IndexPath indexPath)
{
    // The row is rebuilt on every call, including its icon lookup, each time a cell is made.
    SettingsRow row = makeSettingsRow(buttonTitles.at(size_t(indexPath.section)).at(size_t(indexPath.row)));
    auto cell = kit::makeView<kit::TableViewCell>();
    cell->contentView().setBackgroundColor(kit::Color::clear());
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::defaultStyle);
    cell->setAccessoryType(kit::TableViewCell::AccessoryType::disclosureIndicator);

    // White titles would vanish on light rows; the label colour is white in the dark and black in the light.
    auto title = makeRowTitle(row.title, kit::Color::label());
    title->setTag(indexPath.row);
    cell->contentView().addSubview(title);
    // The title starts 64 points in to clear the tile, which spans 20 to 47.5 points on a 50-point
    // row, and ends 40 points short of the trailing edge, leaving room for the disclosure arrow.
    kit::LayoutConstraint::activate({
        title->leadingAnchor().constraintEqualTo(cell->leadingAnchor(), 64),
        title->trailingAnchor().constraintEqualTo(cell->trailingAnchor(), -40),
        title->topAnchor().constraintEqualTo(cell->topAnchor()),
        title->bottomAnchor().constraintEqualTo(cell->bottomAnchor()),
    });

    auto tile = makeIconTile(*cell, row);
    addIcon(*tile, row);
    return cell;
}

std::optional<double> SettingsViewController::tableViewHeightForRowAt(kit::TableView&, kit::IndexPath)
{
    return rowHeight;
}

std::optional<double> SettingsViewController::tableViewHeightForHeaderInSection(kit::TableView&, int section)
{
    // Only the first section gets a 32-point header; later sections get 0 and are separated only
    // by footers.
    return section == 0 ? firstHeaderHeight : 0;
}

std::shared_ptr<kit::View> SettingsViewController::tableViewViewForFooterInSection(kit::TableView&, int)
{
    return makeEmptyFooter();
}

void SettingsViewController::tableViewDidSelectRowAt(kit::TableView& table, kit::IndexPath indexPath)
{
    table.deselectRowAt(indexPath, true);
    // The row is rebuilt from the same title the cell was drawn from, so the action matches what
    // the user saw.
    SettingsRow row = makeSettingsRow(buttonTitles.at(size_t(indexPath.section)).at(size_t(indexPath.row)));
    row.action();
}

} // namespace tarvel
