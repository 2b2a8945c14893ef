/*
 * Tests of the settings sheet, opened by OpenedSettings on a phone profile. They cover how the
 * sheet is presented, the section and row layout, each row's title, tile and icon, and what each
 * row does when tapped: opening a web address or the X app, a share sheet, an in-app browser, or
 * the contact alert. The close button gives one soft haptic. Tests outside the fixture check the
 * table width on pad and phone screens, that fixedURL stops the program on malformed text, and
 * that every built-in address ends in ".invalid".
 */
#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/services/ActivityViewController.h"
#include "kit/services/RecordingURLOpener.h"
#include "kit/services/SafariViewController.h"
#include "kit/services/WebView.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "src/app/BuildSettings.h"
#include "src/settings/Actions.h"
#include "tests/kit/services/WebFixture.h"
#include "tests/src/settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using tarvel::testing::OpenedSettings;

namespace {

namespace build = tarvel::BuildSettings;

class SettingsScreenTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the harness exists before opened uses it,
    // and settings and table are bound only after the sheet is open.
    Harness harness{DeviceProfile::phone()};
    OpenedSettings opened{harness};
    tarvel::SettingsViewController& settings = *opened.settings;
    TableView& table = *settings.tableView;

    // The row's tile: the first subview of its content view that is not its title.
    View& tile(TableViewCell& cell)
    {
        for (const auto& view : cell.contentView().subviews()) {
            if (!std::dynamic_pointer_cast<Button>(view))
                return *view;
        }
        // The cell itself is returned so callers still get a reference; the later checks on it
        // then fail too.
        ADD_FAILURE() << "no tile";
        return cell;
    }
    Button& title(TableViewCell& cell) { return *harness.findView<Button>(&cell.contentView()); }
    Rect frameInCell(View& view, TableViewCell& cell)
    {
        // The layout pass comes first so frames reflect the current constraints.
        harness.window()->layoutWindow();
        return view.convertRectTo(view.bounds(), &cell);
    }
};

TEST_F(SettingsScreenTest, TheGearPresentsTheListInANavigationControllerOfItsOwnAsASheet)
{
    ASSERT_TRUE(opened.sheet);
    ASSERT_TRUE(opened.settings);
    EXPECT_EQ(opened.sheet->modalPresentationStyle, ModalPresentationStyle::automatic);
    EXPECT_EQ(opened.sheet->presentingViewController(), harness.window()->rootViewController().get());
    EXPECT_EQ(opened.sheet->viewControllers().size(), 1u);
    EXPECT_EQ(settings.navigationItem().title(), "Settings");
    EXPECT_EQ(settings.view()->backgroundColor(), Color::systemGray6());
    EXPECT_EQ(opened.sheet->navigationBar().standardAppearance().backgroundColor, Color::clear());
    ASSERT_TRUE(opened.sheet->navigationBar().scrollEdgeAppearance());
    EXPECT_EQ(opened.sheet->navigationBar().scrollEdgeAppearance()->backgroundColor, Color::clear());
    ASSERT_EQ(settings.navigationItem().rightBarButtonItems().size(), 1u);
    EXPECT_EQ(settings.navigationItem().rightBarButtonItem()->systemItem, BarButtonItem::SystemItem::close);
    EXPECT_EQ(table.style(), TableView::Style::insetGrouped);
    EXPECT_EQ(table.adjustedContentInset(), EdgeInsets{}) << "the phone's home indicator adds no inset";
}

TEST_F(SettingsScreenTest, SectionsHaveTheirRowsAHeaderOnlyAboveTheFirstAndAnEmptyFooterEach)
{
    // The last section has one row per other app of the build.
    std::vector<int> rows{1, 3, 2, int(build::otherApps().size())};
    ASSERT_EQ(table.numberOfSections(), 4);
    for (int section = 0; section < 4; ++section) {
        SCOPED_TRACE(section);
        EXPECT_EQ(table.numberOfRowsInSection(section), rows[size_t(section)]);
        // Only section 0 has a 32-point header; the headers of the other sections have zero
        // height.
        EXPECT_EQ(table.rectForHeaderInSection(section).height(), section == 0 ? 32 : 0);
        EXPECT_EQ(table.rectForFooterInSection(section).height(), 20);
        EXPECT_EQ(table.rectForRowAt({section, 0}).height(), 50);
        auto footer = table.footerViewForSection(section);
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->backgroundColor(), Color::clear());
        auto label = harness.findView<Label>(footer.get());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "");
        EXPECT_EQ(label->numberOfLines(), 2);
        EXPECT_EQ(label->font(), Font::systemFont(13));
        harness.window()->layoutWindow();
        // Each footer holds an empty two-line label inset 16 from the left and 8 from the top.
        EXPECT_EQ(label->frame().origin, (Point{16, 8}));
    }
    // Row 0 of section 1 is "Rate This App".
    EXPECT_EQ(opened.row(1, 0).accessoryType(), TableViewCell::AccessoryType::disclosureIndicator);
}

TEST_F(SettingsScreenTest, EachRowShowsItsTitleAndIconOnAColouredTile)
{
    double scale = Screen::main().scale();
    struct Expected {
        int section, row;
        std::string title;
        Image icon;
        Color tile;
        double iconSide; // 0: fills the tile
    };
    const auto& other = build::otherApps().front();
    const Expected rows[] = {
        {0, 0, "Contact Us", symbolImage("envelope.fill", {}, scale), Color::systemGreen(), 18},
        {1, 0, "Rate This App", symbolImage("star.fill", {}, scale), Color::systemYellow(), 18},
        {1, 1, "Share This App", symbolImage("square.and.arrow.up.fill", {}, scale),
         Color::rgba(58 / 255.0, 236 / 255.0, 163 / 255.0), 18},
        {1, 2, "Follow Me On X", AssetCatalog::image("twitter", scale), Color::systemIndigo(), 14},
        {2, 0, "Privacy Policy", symbolImage("lock.fill", {}, scale), Color::systemGray(), 18},
        {2, 1, "Terms & Conditions", symbolImage("doc.text.fill", {}, scale), Color::systemGray(), 18},
        {3, 0, other.title, AssetCatalog::image(other.iconName, scale), Color::systemGray(), 0},
    };
    // One device pixel serves as the tolerance for tile and icon frames.
    const double pixel = 1 / scale; // frames land on the pixel grid
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.title);
        TableViewCell& cell = opened.row(e.section, e.row);
        Button& label = title(cell);
        EXPECT_EQ(label.title(ControlState::normal), e.title);
        // The title's tag is its row index, and the title button takes no touches of its own.
        EXPECT_EQ(label.tag(), e.row);
        EXPECT_FALSE(label.isUserInteractionEnabled());
        Rect titleFrame = frameInCell(label, cell);
        EXPECT_NEAR(titleFrame.x(), 64, 1e-9);
        // The title spans from x 64 to 40 points before the cell's right edge.
        EXPECT_NEAR(cell.bounds().width() - titleFrame.maxX(), 40, 1e-9);

        View& square = tile(cell);
        // Every tile colour is drawn at 0.9 alpha.
        EXPECT_EQ(square.backgroundColor(), e.tile.withAlphaComponent(0.9));
        Rect tileFrame = frameInCell(square, cell);
        EXPECT_NEAR(tileFrame.x(), 20, pixel);
        EXPECT_NEAR(tileFrame.width(), 27.5, pixel);
        EXPECT_NEAR(tileFrame.height(), 27.5, pixel);
        // A 27.5-point tile 20 in from the left, centred in the 50-point row (midY 25).
        EXPECT_NEAR(tileFrame.midY(), 25, pixel);
        // An icon that fills the tile gets radius 8; a smaller centred icon gets radius 4.
        EXPECT_EQ(square.cornerRadius(), e.iconSide == 0 ? 8 : 4);

        auto icon = harness.findView<ImageView>(&square);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->image(), e.icon);
        Rect iconFrame = icon->frame();
        double side = e.iconSide == 0 ? 27.5 : e.iconSide;
        EXPECT_NEAR(iconFrame.width(), side, pixel);
        EXPECT_NEAR(iconFrame.height(), side, pixel);
        // The icon is centred horizontally in the tile, at 27.5 / 2 = 13.75.
        EXPECT_NEAR(iconFrame.midX(), 27.5 / 2, pixel);
    }
}

TEST_F(SettingsScreenTest, ATitleWithoutAnEntryGivesAnEmptyClearTileThatDoesNothing)
{
    // An unknown title gets an empty icon, a clear tile and an action that opens no address and
    // presents nothing.
    tarvel::SettingsRow row = settings.makeSettingsRow("Nothing Here");
    EXPECT_TRUE(row.icon.isEmpty());
    EXPECT_EQ(row.tileColor, Color::clear());
    EXPECT_EQ(row.title, "Nothing Here");
    row.action();
    harness.advance(1);
    EXPECT_TRUE(harness.openedURLs().empty());
    EXPECT_EQ(harness.topViewController(), opened.sheet);
}

TEST_F(SettingsScreenTest, RateThisAppRemovesTheHighlightThenOpensTheReviewPage)
{
    // The address uses appID, so it is set before the tap.
    settings.appID = "123";
    opened.tapRow(1, 0);
    // The tap leaves no selected row, in the table or on the cell.
    EXPECT_FALSE(table.indexPathForSelectedRow());
    EXPECT_FALSE(opened.row(1, 0).isSelected());
    ASSERT_EQ(harness.openedURLs().size(), 1u);
    EXPECT_EQ(harness.openedURLs().front().absoluteString(),
              std::string(build::storeWebAddress) + "/app/id123?action=write-review");
}

TEST_F(SettingsScreenTest, ShareThisAppOffersTheStoreLinkAndAnEmptyText)
{
    settings.appID = "123";
    opened.tapRow(1, 1);
    auto* sheet = dynamic_cast<ActivityViewController*>(harness.topViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(harness.shareRequests().size(), 1u);
    const auto& items = harness.shareRequests().front();
    // Two items are shared: the store link built from appID, then an empty text.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::get<URL>(items[0]).absoluteString(), std::string(build::storeWebAddress) + "/us/app/id123");
    EXPECT_EQ(std::get<std::string>(items[1]), "");
}

TEST_F(SettingsScreenTest, FollowMeOnXOpensTheApplicationWhenThereElseTheWebProfile)
{
    std::string appLink = std::string(build::xAppProfilePrefix) + build::xProfileHandle;
    std::string webLink = std::string(build::xWebAddress) + "/" + build::xProfileHandle;
    // The scheme is the part of the app link before its first colon.
    std::string xScheme = appLink.substr(0, appLink.find(':'));
    struct Case {
        std::set<std::string> schemes;
        std::string opened;
    };
    // The first case cannot open that scheme and gets the web profile; the second can and gets the
    // app link. Checking back() reads the address opened by each case's own tap.
    for (const Case& c : {Case{{"http", "https"}, webLink}, Case{{"http", "https", xScheme}, appLink}}) {
        SCOPED_TRACE(c.opened);
        harness.urlOpener().setHandledSchemes(c.schemes);
        opened.tapRow(1, 2);
        ASSERT_FALSE(harness.openedURLs().empty());
        EXPECT_EQ(harness.openedURLs().back().absoluteString(), c.opened);
    }
}

TEST_F(SettingsScreenTest, PrivacyAndTermsOpenInABrowserSheetInsideTheApplication)
{
    struct Case {
        int row;
        std::string address;
    };
    for (const Case& c : {Case{0, build::privacyPolicyAddress}, Case{1, build::termsAddress}}) {
        SCOPED_TRACE(c.address);
        opened.tapRow(2, c.row);
        auto* browser = dynamic_cast<SafariViewController*>(harness.topViewController());
        ASSERT_TRUE(browser);
        // The browser is presented over the settings sheet, and nothing is opened outside the app.
        EXPECT_EQ(browser->presentingViewController(), opened.sheet);
        EXPECT_EQ(browser->url().absoluteString(), c.address);
        EXPECT_TRUE(harness.openedURLs().empty());
        // Dismissing puts the sheet back on top, so the next case presents from the same place.
        browser->dismiss(false);
        harness.advance(1);
    }
}

TEST_F(SettingsScreenTest, TheBrowserSheetShowsTheLoadedPageAndAnUnreachablePolicyFailsUntilDone)
{
    // The fixture serves local pages, so a page actually loads; pageComesToShow checks the
    // fixture's colour at a point of the page.
    kit::testing::WebFixture site(harness.home());
    tarvel::openInSafari(settings, site.firstPage.absoluteString());
    harness.advance(1);
    auto* page = dynamic_cast<SafariViewController*>(harness.topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(kit::testing::pageComesToShow(harness, *page, {100, 300}, kit::testing::WebFixture::firstColor));
    EXPECT_EQ(page->titleLabel()->text(), kit::testing::WebFixture::firstTitle);
    harness.tap(*page->doneButton());
    harness.advance(1);

    opened.tapRow(2, 0); // "Privacy Policy", at the build's placeholder address
    auto* policy = dynamic_cast<SafariViewController*>(harness.topViewController());
    ASSERT_TRUE(policy);
    ASSERT_TRUE(kit::testing::pageFinishesLoading(harness, *policy));
    // The privacy policy points at an ".invalid" host, so its load ends as failed; Done still
    // returns to the sheet.
    EXPECT_EQ(policy->webView()->loadState(), WebLoadState::failed);
    harness.tap(*policy->doneButton());
    harness.advance(1);
    EXPECT_EQ(harness.topViewController(), opened.sheet);
    EXPECT_TRUE(harness.openedURLs().empty());
}

TEST_F(SettingsScreenTest, AnotherApplicationOfTheMakerOpensItsStorePage)
{
    opened.tapRow(3, 0);
    ASSERT_EQ(harness.openedURLs().size(), 1u);
    EXPECT_EQ(harness.openedURLs().front().absoluteString(), build::otherApps().front().storeAddress);
}

TEST_F(SettingsScreenTest, ContactUsOpensTheContactFlowOverTheList)
{
    opened.tapRow(0, 0);
    AlertController* alert = harness.presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Contact Developer");
    EXPECT_EQ(alert->presentingViewController(), opened.sheet);
}

TEST_F(SettingsScreenTest, TheCloseButtonTapsSoftlyAndTakesTheNavigationControllerAlong)
{
    auto before = harness.haptics().size();
    settings.navigationItem().rightBarButtonItem()->sendAction();
    harness.advance(1);
    // Exactly one new haptic, of the soft style, and the whole navigation controller is dismissed
    // with the list.
    ASSERT_EQ(harness.haptics().size(), before + 1);
    EXPECT_EQ(harness.haptics().back().style, "soft");
    EXPECT_FALSE(harness.window()->rootViewController()->presentedViewController());
}

// The list on its own, on screens of two widths.
TEST(SettingsTableWidthTest, AtMost650WideCentredElse8FromEachSide)
{
    struct Case {
        DeviceProfile profile;
        double x, width;
    };
    // On the 1024-wide pad the table is capped at 650 and centred, x = (1024 − 650) / 2 = 187. On
    // the phone it is 374 wide with 8 on each side.
    for (const Case& c : {Case{DeviceProfile::pad(), (1024 - 650) / 2.0, 650}, Case{DeviceProfile::phone(), 8, 374}}) {
        Harness harness(c.profile);
        auto settings = std::make_shared<tarvel::SettingsViewController>();
        harness.makeWindow(std::make_shared<NavigationController>(settings));
        harness.advance(1);
        Rect frame = harness.frameInWindow(*settings->tableView);
        SCOPED_TRACE(c.width);
        EXPECT_NEAR(frame.x(), c.x, 1e-9);
        EXPECT_NEAR(frame.width(), c.width, 1e-9);
        // The table reaches the screen's bottom edge and starts at the top safe-area inset.
        EXPECT_NEAR(frame.maxY(), c.profile.screenSize.height, 1e-9);
        EXPECT_NEAR(frame.y(), settings->view()->safeAreaInsets().top, 1e-9);
    }
}

TEST(FixedAddressTest, AnAddressThatIsNoURLStopsTheProgram)
{
    // Text with a space is not a URL, so both calls end the program with this message.
    EXPECT_DEATH(tarvel::fixedURL("https://exa mple.invalid"), "Expected a valid URL");
    EXPECT_DEATH(tarvel::openStoreLink("not a link"), "Expected a valid URL");
}

TEST(FixedAddressTest, TheBuildsAddressesArePlaceholdersThatReachNothing)
{
    // Every fixed address, including the built review and share links and each other app's store
    // page, must parse and have a host.
    std::vector<std::string> addresses{build::storeWebAddress, build::xWebAddress, build::privacyPolicyAddress,
                                       build::termsAddress, tarvel::reviewAddress(build::appID),
                                       tarvel::shareAddress(build::appID)};
    for (const auto& app : build::otherApps())
        addresses.push_back(app.storeAddress);
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        auto host = tarvel::fixedURL(address).host();
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->ends_with(".invalid")); // a name reserved never to resolve
    }
    EXPECT_TRUE(std::string(build::supportEmailAddress).ends_with(".invalid"));
    // The review and share links add the app id to the store address in two different forms.
    EXPECT_EQ(tarvel::reviewAddress("123"), std::string(build::storeWebAddress) + "/app/id123?action=write-review");
    EXPECT_EQ(tarvel::shareAddress("123"), std::string(build::storeWebAddress) + "/us/app/id123");
}

} // namespace
