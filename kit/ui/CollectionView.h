#pragma once

#include "kit/ui/IndexPath.h"

#include "kit/ui/DragSession.h"
#include "kit/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class CollectionView;
class CollectionViewDropCoordinator;
class CollectionViewDropPlaceholderContext;

// One tile. Its content goes into `contentView`; a tile that scrolls away waits in its reuse queue for
// the next dequeue of its identifier.
class CollectionViewCell : public View {
public:
    CollectionViewCell();
    View& contentView() const { return *contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    void layoutSubviews() override;
    std::string typeName() const override { return "CollectionViewCell"; }

private:
    friend class CollectionView;
    std::shared_ptr<View> contentView_;
    std::string reuseIdentifier_;
};

// Rows of items of one fixed size, left to right and top to bottom, inside the section insets: as many
// items to a row as fit with the minimum spacing between them, full rows spread over the width, a last row
// that is not full keeping the full rows' spacing.
struct CollectionViewFlowLayout {
    Size itemSize{50, 50};
    double minimumInteritemSpacing = 10;
    double minimumLineSpacing = 10;
    EdgeInsets sectionInset;

    int columns(double width) const;
    Rect frameForItem(int item, double width) const;
    Size contentSize(int items, double width) const;
    // The items whose frames meet `rect` (a range [first, last)).
    std::pair<int, int> itemsIn(Rect rect, int items, double width) const;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAt(CollectionView& collectionView,
                                                                            IndexPath indexPath) = 0;
    virtual bool collectionViewCanMoveItemAt(CollectionView& collectionView, IndexPath indexPath)
    {
        (void)collectionView, (void)indexPath;
        return false;
    }
    virtual void collectionViewMoveItemAt(CollectionView& collectionView, IndexPath source, IndexPath destination)
    {
        (void)collectionView, (void)source, (void)destination;
    }
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual void collectionViewDidSelectItemAt(CollectionView& collectionView, IndexPath indexPath)
    {
        (void)collectionView, (void)indexPath;
    }
};

class CollectionViewDragDelegate {
public:
    virtual ~CollectionViewDragDelegate() = default;
    // What a drag lifted from the tile at `indexPath` carries; no items, no drag.
    virtual std::vector<DragItem> collectionViewItemsForBeginningDragSessionAt(CollectionView& collectionView,
                                                                              IndexPath indexPath) = 0;
};

struct CollectionViewDropProposal {
    enum class Intent { unspecified, insertAtDestinationIndexPath, insertIntoDestinationIndexPath };
    DropOperation operation = DropOperation::cancel;
    Intent intent = Intent::unspecified;
};

class CollectionViewDropDelegate {
public:
    virtual ~CollectionViewDropDelegate() = default;
    virtual bool collectionViewCanHandleDropSession(CollectionView& collectionView, const DragSession& session)
    {
        (void)collectionView, (void)session;
        return true;
    }
    // `destination`: the position under the drag, none over no tile.
    virtual CollectionViewDropProposal collectionViewDropSessionDidUpdate(CollectionView& collectionView,
                                                                         const DragSession& session,
                                                                         std::optional<IndexPath> destination)
    {
        (void)collectionView, (void)session, (void)destination;
        return {};
    }
    virtual void collectionViewPerformDropWithCoordinator(CollectionView& collectionView,
                                                          CollectionViewDropCoordinator& coordinator) = 0;
};

// A scrolling grid of one section, laid out by a flow layout. Only the tiles that the bounds show exist;
// a tile scrolled out of view goes back to its reuse queue. Changes arrive as a reload (all, or some
// items) or as a batch of inserts, deletes and moves, after which the data source must count what the
// batch says. With drag interaction enabled a held and moved tile lifts a drag through the drag
// delegate, and drags over the grid go to the drop delegate. Delegates are held weakly.
class CollectionView : public ScrollView, public DragDestination {
public:
    explicit CollectionView(Rect frame, CollectionViewFlowLayout layout = {});
    ~CollectionView() override;

    const CollectionViewFlowLayout& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(CollectionViewFlowLayout layout);

    template <class T>
    void setDataSource(T* source) { dataSource_ = weakAs<CollectionViewDataSource>(source); }
    template <class T>
    void setDelegate(T* delegate) { delegate_ = weakAs<CollectionViewDelegate>(delegate); }
    template <class T>
    void setDragDelegate(T* delegate) { dragDelegate_ = weakAs<CollectionViewDragDelegate>(delegate); }
    template <class T>
    void setDropDelegate(T* delegate) { dropDelegate_ = weakAs<CollectionViewDropDelegate>(delegate); }
    bool dragInteractionEnabled() const { return dragInteractionEnabled_; }
    void setDragInteractionEnabled(bool enabled);
    // Whether a tap on a tile tells the delegate it was selected.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <class Cell = CollectionViewCell>
    void registerCellClass(const std::string& reuseIdentifier)
    {
        registerCell(reuseIdentifier, [] { return std::make_shared<Cell>(); });
    }
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);

    int numberOfItems() const { return count_; }
    void reloadData();
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    // Inside the updates, say what changed; the data source is read again afterwards and must agree.
    // Inserted tiles fade in; the completion runs on the main queue once that animation has ended.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool finished)> completion = {});
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    void moveItem(IndexPath from, IndexPath to);

    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const; // in the collection view's coordinates
    // The tile showing the item, when it is in view.
    std::shared_ptr<CollectionViewCell> cellForItemAt(IndexPath indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    Rect frameForItem(IndexPath indexPath) const;

    enum class ScrollPosition { top, centeredVertically, bottom };
    void scrollToItem(IndexPath indexPath, ScrollPosition position, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    std::string typeName() const override { return "CollectionView"; }

    // DragDestination.
    bool canHandleDrag(const DragSession& session) override;
    DropProposal dragDidUpdate(const DragSession& session) override;
    void performDrag(const DragSession& session) override;

    static constexpr double batchAnimationDuration = 0.3;

protected:
    void contentOffsetDidChange() override { setNeedsLayout(); }

private:
    friend class CollectionViewDropCoordinator;
    friend class CollectionViewDropPlaceholderContext;

    template <class D, class T>
    static std::weak_ptr<D> weakAs(T* target)
    {
        if (!target)
            return {};
        return std::static_pointer_cast<D>(detail::weakTarget(target).lock());
    }
    struct Batch {
        int inserted = 0;
        int deleted = 0;
        std::vector<int> insertedItems;
    };

    int countFromDataSource();
    void ensureCells();
    void updateContentSize();
    void showVisibleCells();
    void recycle(int item);
    void recycleAll();
    std::shared_ptr<CollectionViewCell> makeCell(int item);
    // The item whose tile a touch at `point` lands on, when the touched view is that tile or inside it:
    // a view the grid holds over its tiles (a dimming overlay) keeps the touches that land on it.
    std::optional<IndexPath> itemTouchedAt(Point point, const View* touched) const;

    // Drags, drops and placeholders, in CollectionViewDrop.cpp.
    bool beginDrag(Point pressLocation, Point location);
    std::optional<IndexPath> dropDestination(const DragSession& session) const;
    // The placeholder standing at a position, if one does; else the data source's item there.
    const CollectionViewDropPlaceholderContext* placeholderAt(int item) const;
    int dataSourceItem(int item) const;
    // A placeholder stands at a position of its own until it is committed or deleted.
    void insertPlaceholder(const std::shared_ptr<CollectionViewDropPlaceholderContext>& context);
    void removePlaceholder(const CollectionViewDropPlaceholderContext& context);

    CollectionViewFlowLayout layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::weak_ptr<CollectionViewDragDelegate> dragDelegate_;
    std::weak_ptr<CollectionViewDropDelegate> dropDelegate_;
    bool dragInteractionEnabled_ = false;
    bool allowsSelection_ = true;
    std::shared_ptr<DragLiftGestureRecognizer> lift_;

    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> reuseQueues_;
    std::map<int, std::shared_ptr<CollectionViewCell>> visible_;
    std::vector<std::shared_ptr<CollectionViewDropPlaceholderContext>> placeholders_;
    int count_ = 0;
    bool needsReload_ = true;
    std::optional<Batch> batch_;
    std::optional<int> touchedItem_;
    std::optional<int> dragSourceItem_;
    CollectionViewDropProposal lastProposal_;
    std::weak_ptr<DragSession> outgoingDrag_;
};

} // namespace kit
