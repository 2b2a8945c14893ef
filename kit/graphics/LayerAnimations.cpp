/*
 * Computes presentation values: a layer's model values with each attached animation applied in the
 * order added, group animations broken down into their leaf animations at each child's own local
 * time. Also keeps the list of attached animations: adding copies the animation and resolves its
 * start time, removal by key or in full calls didStop(false), and updateAnimations, called once
 * per tick, stops ended animations with didStop(true) and drops those marked removedOnCompletion.
 * Property names all come from visitAnimatable; key paths are split into a root property and a
 * part through the KeyPath helpers.
 */
#include "kit/graphics/Layer.h"

#include "kit/foundation/Clock.h"
#include "kit/graphics/KeyPath.h"

#include <algorithm>

namespace kit {

using detail::rootKeyPath;

// The one list of the properties animations drive: reading, setting and the names others compare by
// (the movie export's overlay cache) all go through it, so a property added here is animated and exported alike.
template <class Self, class Visit>
void Layer::Presentation::visitAnimatable(Self& self, Visit&& visit)
{
    // This order is the order of the names animatableProperties returns; it need not match the
    // field order of Presentation.
    visit("opacity", self.opacity);
    visit("position", self.position);
    visit("bounds", self.bounds);
    visit("transform", self.transform);
    visit("backgroundColor", self.backgroundColor);
    visit("cornerRadius", self.cornerRadius);
    visit("borderWidth", self.borderWidth);
    visit("borderColor", self.borderColor);
    visit("shadowOpacity", self.shadowOpacity);
    visit("contents", self.contents);
}

std::optional<AnimationValue> Layer::Presentation::value(std::string_view property) const
{
    std::optional<AnimationValue> found;
    // A linear scan over the ten names; a name outside the list leaves found empty.
    visitAnimatable(*this, [&](std::string_view name, const auto& field) {
        if (name == property)
            found = field;
    });
    return found;
}

void Layer::Presentation::setValue(std::string_view property, const AnimationValue& v)
{
    visitAnimatable(*this, [&](std::string_view name, auto& field) {
        using T = std::decay_t<decltype(field)>;
        if (name != property)
            return;
        // A value of another variant type is ignored: a Point set for "opacity" leaves the opacity
        // as it was.
        if (const T* typed = std::get_if<T>(&v))
            field = *typed;
    });
}

// Never destroyed: an export's threads read the list while they draw, and one may still be drawing as
// the program's statics go.
std::span<const std::string_view> Layer::animatableProperties() const
{
    static const auto* names = [] {
        auto* all = new std::vector<std::string_view>;
        Presentation presentation;
        // The default Presentation only gives the visitor fields to bind to; just the names are
        // kept.
        Presentation::visitAnimatable(presentation, [&](std::string_view name, auto&) { all->push_back(name); });
        return all;
    }();
    return *names;
}

Layer::Presentation Layer::modelPresentation() const
{
    // Aggregate initialisation follows Presentation's field order, not visitAnimatable's, so a new
    // property must be added at the same place in the struct, here and in the visit list.
    return {bounds_,       position_,     anchorPoint_, transform_,    opacity_, backgroundColor_,
            cornerRadius_, borderWidth_,  borderColor_, shadowOpacity_, contents_};
}

std::optional<AnimationValue> Layer::modelValue(const std::string& keyPath) const
{
    // For "transform.rotation.z" this reads the whole transform and then picks the named part; an
    // unknown root gives none.
    auto property = modelPresentation().value(rootKeyPath(keyPath));
    if (!property)
        return std::nullopt;
    return detail::valueComponent(*property, keyPath);
}

namespace {

// Applies one leaf animation to the current value of its property; `modelProperty` feeds missing from/to values.
void applyLeaf(const Animation& leaf, double localTime, const AnimationValue& modelProperty, AnimationValue& current)
{
    // The model's part fills in a missing from or to value; a key path the property cannot provide
    // skips the animation.
    auto modelPart = detail::valueComponent(modelProperty, leaf.keyPath);
    if (!modelPart)
        return;
    // When valueAt gives nothing, the value stays as earlier animations left it.
    if (auto value = leaf.valueAt(localTime, *modelPart))
        detail::setValueComponent(current, leaf.keyPath, *value);
}

template <class Apply>
void visitLeaves(const Animation& animation, double localTime, Apply& apply)
{
    if (auto group = dynamic_cast<const AnimationGroup*>(&animation)) {
        // A group's own timing maps its local time to its children's; none means the group
        // contributes nothing at that time. Each child is then shifted by its own beginTime, and
        // nested groups recurse.
        auto childTime = group->childTime(localTime);
        if (!childTime)
            return;
        for (const auto& child : group->animations)
            if (child)
                visitLeaves(*child, *childTime - child->beginTime, apply);
        return;
    }
    apply(animation, localTime);
}

} // namespace

bool Layer::hasEnded(const AttachedAnimation& attached, double time) const
{
    // Inclusive at the end: start 10 with endTime 2 has ended at time 12.
    return time - attached.startTime >= attached.animation->endTime();
}

template <class Apply>
void Layer::forEachEffect(double time, Apply&& apply) const
{
    for (const auto& attached : animations_) {
        // Removal on completion happens at the end time itself, whenever updateAnimations gets to it.
        if (attached.animation->removedOnCompletion && hasEnded(attached, time))
            continue;
        // Ended animations that are kept still apply here at every later time.
        visitLeaves(*attached.animation, time - attached.startTime, apply);
    }
}

Layer::Presentation Layer::presentation(double time) const
{
    Presentation result = modelPresentation();
    if (animations_.empty())
        return result;
    // Fallback from/to values always come from the model copy, while result accumulates, so a
    // later animation of a property works on what earlier ones produced.
    const Presentation model = result;
    forEachEffect(time, [&](const Animation& leaf, double localTime) {
        auto property = rootKeyPath(leaf.keyPath);
        auto current = result.value(property);
        if (!current)
            return;
        // model has every property result has, so this dereference finds a value whenever current
        // did.
        applyLeaf(leaf, localTime, *model.value(property), *current);
        result.setValue(property, *current);
    });
    return result;
}

std::optional<AnimationValue> Layer::presentationValue(const std::string& keyPath, double time) const
{
    auto property = rootKeyPath(keyPath);
    // Unlike presentation, this goes through the virtual modelValue, so it also covers properties
    // a subclass adds outside Presentation.
    auto model = modelValue(std::string(property));
    if (!model)
        return std::nullopt;
    AnimationValue current = *model;
    forEachEffect(time, [&](const Animation& leaf, double localTime) {
        if (rootKeyPath(leaf.keyPath) == property)
            applyLeaf(leaf, localTime, *model, current);
    });
    return detail::valueComponent(current, keyPath);
}

// Each of these builds the full presentation, so reading several at one time repeats that work.
double Layer::presentationOpacity(double time) const { return presentation(time).opacity; }
Rect Layer::presentationBounds(double time) const { return presentation(time).bounds; }
Point Layer::presentationPosition(double time) const { return presentation(time).position; }
AffineTransform Layer::presentationTransform(double time) const { return presentation(time).transform; }
Image Layer::presentationContents(double time) const { return presentation(time).contents; }

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key)
{
    KIT_ASSERT(animation, "adding a null animation");
    // The replaced animation gets its didStop(false) before the new one is attached.
    if (!key.empty())
        removeAnimationForKey(key);
    auto copy = animation->copy();
    double startTime = copy->beginTime;
    // beginTime 0 at media time 5.2 starts at 5.2 and the copy's beginTime becomes 5.2; beginTime
    // 3 starts at absolute 3; animationBeginTimeAtZero starts at 0 while the copy keeps that
    // value.
    if (startTime == animationBeginTimeAtZero)
        startTime = 0;
    else if (startTime == 0)
        copy->beginTime = startTime = Clock::current().mediaTime();
    animations_.push_back({key, std::move(copy), startTime});
    layerChanged();
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const
{
    // Empty keys never match, so animations added without a key cannot be looked up.
    if (key.empty())
        return nullptr;
    for (const auto& attached : animations_)
        if (attached.key == key)
            return attached.animation;
    return nullptr;
}

void Layer::stopAnimation(AttachedAnimation& attached, bool finished)
{
    // didStop runs at most once per attachment, whether through removal or through
    // updateAnimations.
    if (attached.stopped)
        return;
    attached.stopped = true;
    if (attached.animation->didStop)
        attached.animation->didStop(finished);
}

void Layer::removeAnimationForKey(const std::string& key)
{
    if (key.empty())
        return;
    auto at = std::find_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a.key == key; });
    if (at == animations_.end())
        return;
    // A didStop may drop the last owner of this layer; the record is moved out and the list
    // settled before that callback runs.
    auto protector = weak_from_this().lock();
    AttachedAnimation removed = std::move(*at);
    animations_.erase(at);
    layerChanged();
    stopAnimation(removed, false);
}

void Layer::removeAllAnimations()
{
    if (animations_.empty())
        return;
    auto protector = weak_from_this().lock();
    auto removed = std::move(animations_);
    // A moved-from vector is valid but unspecified, so it is cleared explicitly.
    animations_.clear();
    layerChanged();
    for (auto& attached : removed)
        stopAnimation(attached, false);
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& attached : animations_)
        if (!attached.key.empty())
            keys.push_back(attached.key);
    return keys;
}

bool Layer::updateAnimations(double time)
{
    auto protector = weak_from_this().lock();
    std::vector<AttachedAnimation> finished;
    bool removedAny = false;
    for (auto it = animations_.begin(); it != animations_.end();) {
        if (!hasEnded(*it, time)) {
            ++it;
            continue;
        }
        // Ended animations are stopped once; kept ones stay attached with stopped set, so a later
        // tick skips them.
        if (!it->stopped) {
            it->stopped = true;
            // Copied because the entry may be erased next; the callbacks run only once the list
            // and the change notice are done.
            finished.push_back(*it);
        }
        if (it->animation->removedOnCompletion) {
            it = animations_.erase(it);
            removedAny = true;
        } else {
            ++it;
        }
    }
    if (removedAny)
        layerChanged();
    for (auto& attached : finished)
        if (attached.animation->didStop)
            attached.animation->didStop(true);

    // Ended animations that are kept do not count as running.
    bool running = std::any_of(animations_.begin(), animations_.end(),
                               [&](const auto& attached) { return !hasEnded(attached, time); });
    auto sublayers = sublayers_; // a didStop may change the tree
    for (const auto& sublayer : sublayers)
        running = sublayer->updateAnimations(time) || running;
    return running;
}

} // namespace kit
