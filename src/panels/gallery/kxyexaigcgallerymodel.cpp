/*
 * Fills the gallery with the user's collection, the configured instruction menus or search
 * results, and tracks which row is hovered. Rows are built into lists owned by the top-level model
 * and shown by adding them as elements, so taking an element out does not delete it. Rows being
 * replaced wait in a retired list until clear() has emptied the model. Rebuilding therefore runs
 * in a fixed order: build the new rows, retire the old ones, clear, add, update. A sub-menu uses
 * the child model, which shows rows it does not own.
 */
#include "panels/gallery/kxyexaigcgallerymodel.h"

#include "panels/gallery/kxyexaigcgalleryitem.h"
#include "panels/gallery/kxyexaigcgalleryview.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/config/kyexremoteconfig.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "transport/http/kxrequestencrypt.h"
#include "transport/shared/kyexbaselog.h"

#include "mralite/klitestyle.h"

#include <QCursor>
#include <QJsonDocument>
#include <QLayout>
#include <QWidget>

namespace {
// Each number is the key passed to remoteConfigItem(), and comparing with the first one also picks
// the bundled file used as fallback.
const qint64 kHasTextProject = 54246;
const qint64 kNoTextProject = 54269;

bool isTriggerableAt(KGalleryAbstractModel *model, int index)
{
    KGalleryModelAbstractItem *item = model->element(index);
    return item && item->isTriggerable();
}

// Applies to collection and search rows; rows from the menu configuration bring their own
// ButtonType.
int buttonTypeForSelection()
{
    return selectionRangeText().isEmpty() ? 4 : 3;
}
} // namespace

// Steps forward without wrapping. With rows 1 and 3 triggerable, the hover goes from -1 to 1, from
// 1 to 3, and then stays at 3. The result is -1 for an empty model, or when nothing is hovered and
// no row qualifies.
int KxYexAIGCGalleryAbstractModel::nextEnabledIndex()
{
    if (count() == 0)
        return -1;
    const int hovered = getHoveredIndex();
    for (int i = hovered + 1; i < count(); ++i) {
        if (isTriggerableAt(this, i))
            return i;
    }
    return hovered;
}

// Steps back without wrapping, but starts from the end when nothing is hovered. With rows 1 and 3
// triggerable, -1 gives 3, 3 gives 1, and 1 stays at 1.
int KxYexAIGCGalleryAbstractModel::prevEnabledIndex()
{
    if (count() == 0)
        return -1;
    const int hovered = getHoveredIndex();
    if (hovered < 0)
        return lastEnabledIndex();
    for (int i = hovered - 1; i >= 0; --i) {
        if (isTriggerableAt(this, i))
            return i;
    }
    return hovered;
}

int KxYexAIGCGalleryAbstractModel::lastEnabledIndex()
{
    for (int i = count() - 1; i >= 0; --i) {
        if (isTriggerableAt(this, i))
            return i;
    }
    return -1;
}

KxYexAIGCGalleryModel::KxYexAIGCGalleryModel(QObject *parent) : KxYexAIGCGalleryModel(parent, false) {}

KxYexAIGCGalleryModel::KxYexAIGCGalleryModel(QObject *parent, bool child)
    : KxYexAIGCGalleryAbstractModel(kyexpanels::coreApplication(), parent)
{
    // Sub-menu models stay out of this: the slot calls prepareItems(), which would load the whole
    // top-level menu into a sub-menu.
    if (!child)
        connect(KYexAigcInstructionManager::instance(), &KYexAigcInstructionManager::sigUpdateCollectInstruction, this,
                &KxYexAIGCGalleryModel::onCollectionInstructionFinished);
}

KxYexAIGCGalleryModel::~KxYexAIGCGalleryModel()
{
    // Comes first because deleteRetired() spares rows that are still elements of the model.
    removeAllElements();
    deleteRetired();
    // Backwards, because a menu is stored ahead of its children: each child is deleted before the
    // menu that lists it.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        delete *it;
    for (auto it = m_collectionItems.rbegin(); it != m_collectionItems.rend(); ++it)
        delete *it;
}

// Null for a sub-menu model, whose parent is a menu row and not a widget.
QWidget *KxYexAIGCGalleryModel::parentWidget() const
{
    return qobject_cast<QWidget *>(parent());
}

// A remote array wins and is returned as it is, even if it converts to an empty list. The bundled
// file is read only when the remote value is not an array.
QJsonArray KxYexAIGCGalleryModel::instructionMenuJson(qint64 project)
{
    if (!KVivaror::getInstance())
        return QJsonArray();
    const RemoteConfigValuePtr remote = remoteConfigItem(project, QStringLiteral("commands"));
    if (isRemoteArray(remote)) {
        QJsonArray out;
        configValueListToJsonArray(remote->elements, out);
        return out;
    }
    QJsonObject file;
    readJsonConfigFile(project == kHasTextProject
                           ? QStringLiteral(":/yexnavimo/kyexnavimotext2texthastextinstruction.cfg")
                           : QStringLiteral(":/yexnavimo/kyexnavimotext2textnotextinstruction.cfg"),
                       file);
    return file.value(QStringLiteral("commands")).toArray();
}

// Sets rows aside instead of deleting them, since the model may still be showing them.
void KxYexAIGCGalleryModel::retire(std::vector<KxYexAIGCGalleryBaseItem *> &list)
{
    m_retired.insert(m_retired.end(), list.begin(), list.end());
    list.clear();
}

void KxYexAIGCGalleryModel::deleteRetired()
{
    std::vector<KxYexAIGCGalleryBaseItem *> retired;
    // Swapped out first, because the loop puts rows that are still shown back into m_retired.
    retired.swap(m_retired);
    for (KxYexAIGCGalleryBaseItem *item : retired) {
        if (indexOf(item) < 0)
            delete item;
        else
            m_retired.push_back(item); // still shown: goes with the next clear
    }
}

// Builds the rows into m_items without showing them; prepareItems() does that. Each failure
// returns before the old rows are retired, so false leaves the present menu intact.
bool KxYexAIGCGalleryModel::loadInstructionMenus()
{
    const QMap<QString, InstructionData> *presets = KYexAigcInstructionManager::instance()->presetInstructions();
    if (!presets || presets->isEmpty())
        return false;
    QString selection;
    if (canUseSelectionForText()) {
        selection = windowSelectionText(m_hostWindow);
        // An empty answer gets a second try through selectionPlainText(), and preset placeholder
        // text counts as nothing selected.
        if (selection.isEmpty())
            selectionPlainText(m_hostWindow, selection);
        else if (isPresetPlaceholderText(selection))
            selection.clear();
    }
    // A selection of nothing but spaces or line breaks simplifies to an empty string and counts as
    // no text.
    const bool hasText = !selection.simplified().isEmpty();
    const QJsonArray commands = instructionMenuJson(hasText ? kHasTextProject : kNoTextProject);
    if (commands.isEmpty())
        return false;

    // The last group that shows anything: no separator follows it.
    int lastShown = -1;
    // Counts groups with a non-empty menus array. If group 3 of groups 0 to 3 has empty menus and
    // group 2 has some, the result is 2.
    for (int g = 0; g < commands.size(); ++g) {
        const QJsonValue group = commands.at(g);
        if (!group.isNull() && !group.toObject().isEmpty()
            && !group.toObject().value(QStringLiteral("menus")).toArray().isEmpty())
            lastShown = g;
    }
    // A configuration whose groups show nothing is no menu: it would leave
    // a bare separator above the settings entry.
    if (lastShown < 0)
        return false;

    // From here on the load succeeds. The old rows may still be on screen and are deleted by the
    // clear() in prepareItems().
    retire(m_items);
    QWidget *p = parentWidget();
    for (int g = 0; g < commands.size(); ++g) {
        const QJsonValue group = commands.at(g);
        if (group.isNull() || group.toObject().isEmpty())
            continue;
        const size_t before = m_items.size();
        for (const QJsonValue &menuValue : group.toObject().value(QStringLiteral("menus")).toArray()) {
            const QJsonObject e1 = menuValue.toObject().value(QStringLiteral("menu")).toObject();
            const QJsonArray subMenus = e1.value(QStringLiteral("subMenus")).toArray();
            // An entry without subMenus is itself an instruction; otherwise it becomes a menu and
            // its own instruction_id is not read.
            if (subMenus.isEmpty()) {
                KxYexAIGCGalleryBaseItem *item =
                    instructionForMenuEntry(e1, KYexnavimoUtilLite::loadSkinIcon(e1.value(QStringLiteral("IconName")).toString()), p);
                m_items.push_back(item);
                applySelectionRequirement(e1, item, hasText);
                continue;
            }
            auto *menu = new KxYexAIGCMenuItem(e1.value(QStringLiteral("menuTitle")).toString(), this,
                                               KYexnavimoUtilLite::loadSkinIcon(e1.value(QStringLiteral("IconName")).toString()), p);
            m_items.push_back(menu);
            applySelectionRequirement(e1, menu, hasText);
            // Stores the row twice: in the owner menu for display and in m_items for ownership. A
            // menu with the sub-entries X and Y, where Y holds Z, leaves menu, X, Y, Z in m_items,
            // with all but the menu marked as in a sub-menu.
            auto addInstruction = [&](KxYexAIGCMenuItem *owner, const QJsonObject &entry, QWidget *parentWidget) {
                KxYexAIGCGalleryBaseItem *item = instructionForMenuEntry(
                    entry, KYexnavimoUtilLite::loadSkinIcon(entry.value(QStringLiteral("IconName")).toString()), parentWidget);
                item->setInSubMenu(true);
                applySelectionRequirement(entry, item, hasText);
                owner->addChild(item);
                m_items.push_back(item);
                // Only the JSON boolean true counts; a number 1 or the string "true" adds no
                // separator.
                if (entry.value(QStringLiteral("isNeedSeparator")) == QJsonValue(true)) {
                    auto *separator = new KxYexAIGCGallerySeparatorItem(this);
                    separator->setInSubMenu(true);
                    owner->addChild(separator);
                    m_items.push_back(separator);
                }
            };
            for (const QJsonValue &e2Value : subMenus) {
                const QJsonObject e2 = e2Value.toObject();
                const QJsonArray thirdLevel = e2.value(QStringLiteral("subMenus")).toArray();
                if (thirdLevel.isEmpty()) {
                    addInstruction(menu, e2, p);
                    continue;
                }
                auto *nested = new KxYexAIGCMenuItem(e2.value(QStringLiteral("menuTitle")).toString(), this,
                                                     KYexnavimoUtilLite::loadSkinIcon(e2.value(QStringLiteral("IconName")).toString()), p);
                nested->setInSubMenu(true);
                menu->addChild(nested);
                m_items.push_back(nested);
                applySelectionRequirement(e2, nested, hasText);
                // The third level is the deepest: subMenus inside these entries are not read.
                for (const QJsonValue &e3 : thirdLevel)
                    addInstruction(nested, e3.toObject(), p);
            }
        }
        if (m_items.size() == before)
            continue; // a group without entries adds no separator
        // The last group is left out because the separator ahead of the setting entry follows it;
        // with both, two lines would stack.
        if (g != lastShown)
            m_items.push_back(new KxYexAIGCGallerySeparatorItem(this));
    }
    m_items.push_back(new KxYexAIGCGallerySeparatorItem(this));
    m_items.push_back(new KxYexAIGCSettingItem(tr("setting"), this, KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("generatetext_setting")), p));
    return true;
}

KxYexAIGCGalleryBaseItem *KxYexAIGCGalleryModel::instructionForMenuEntry(const QJsonObject &entry, const QIcon &icon,
                                                                         QWidget *parent)
{
    const QString id = entry.value(QStringLiteral("instruction_id")).toString();
    // An entry without an id becomes a row with a default record, and the settings in the entry
    // are not read.
    if (id.isEmpty())
        return new KxYexAIGCGalleryItem(InstructionData(), this, icon, parent);
    const QMap<QString, InstructionData> *presets = KYexAigcInstructionManager::instance()->presetInstructions();
    // A copy, so the settings below do not alter the shared presets. An unknown id gives a default
    // record that still takes them; fields missing from the entry become false or 0.
    InstructionData record = presets ? presets->value(id) : InstructionData();
    record.send = entry.value(QStringLiteral("send")).toBool();
    record.buttonType = entry.value(QStringLiteral("ButtonType")).toInt();
    record.addTextFramePolicy = entry.value(QStringLiteral("addTextFramePolicy")).toInt();
    record.completeButtonFeature = entry.value(QStringLiteral("completeButtonFeature")).toInt();
    return new KxYexAIGCGalleryItem(record, this, icon, parent);
}

void KxYexAIGCGalleryModel::applySelectionRequirement(const QJsonObject &entry, KxYexAIGCGalleryBaseItem *item,
                                                      bool hasText)
{
    const QJsonValue need = entry.value(QStringLiteral("isNeedSelectedText"));
    // A missing or non-boolean value means no requirement, and the row stays as it was built.
    if (!need.isBool() || !need.toBool())
        return;
    item->setEnabled(hasText);
    // With text selected this passes false, so no tip object is created for a row that has not had
    // one.
    item->setDisabledTip(!hasText, tr("It is available when the current document is available"));
}

// Swaps the whole content at once, the collection above the configured menus. On failure the model
// keeps what it shows; on success clear() also ends a search, so the menus replace its results.
bool KxYexAIGCGalleryModel::prepareItems()
{
    if (!loadInstructionMenus())
        return false;
    clear();
    for (KxYexAIGCGalleryBaseItem *item : m_collectionItems) {
        if (!item->isInSubMenu())
            addElement(item);
    }
    for (KxYexAIGCGalleryBaseItem *item : m_items) {
        if (!item->isInSubMenu())
            addElement(item);
    }
    update();
    return true;
}

void KxYexAIGCGalleryModel::searchInstruction(const QString &keyword)
{
    // The reply is delivered to the slot named by this string. Renaming the slot without the
    // string would still compile, but the results would no longer arrive.
    if (!keyword.isEmpty() && isTextGenerateInspirationMarketVisible())
        KYexAigcInstructionManager::instance()->searchInstruction(this, keyword,
                                                                   QStringLiteral("onSearchInstructionFinished"));
}

void KxYexAIGCGalleryModel::cancelInstructionSearch()
{
    if (isTextGenerateInspirationMarketVisible())
        KYexAigcInstructionManager::instance()->cancelInstructionSearch(this);
}

void KxYexAIGCGalleryModel::requestCollectionInstructions()
{
    // The answer comes back through sigUpdateCollectInstruction, which the constructor connects
    // for the top-level model.
    if (isTextGenerateCollectionVisible())
        KYexAigcInstructionManager::instance()->updateCollectInstruction();
}

void KxYexAIGCGalleryModel::onCollectionInstructionFinished(const QList<InstructionData> &list)
{
    // An empty list keeps the collection rows from the previous answer; the menus are rebuilt and
    // the success signal is sent all the same.
    if (!list.isEmpty()) {
        // The old rows are still elements here. They go with the next clear(), normally the one in
        // prepareItems() below.
        retire(m_collectionItems);
        m_collectionItems.push_back(new KxYexAIGCGalleryTitleItem(tr("collection"), this));
        QWidget *p = parentWidget();
        if (!p)
            return;
        const int buttonType = buttonTypeForSelection();
        for (InstructionData record : list) {
            record.buttonType = buttonType;
            m_collectionItems.push_back(new KxYexAIGCGalleryItem(record, this, QIcon(), p));
        }
    }
    prepareItems();
    emit sigRequestCollectionSuccess();
}

void KxYexAIGCGalleryModel::onSearchInstructionFinished(QNetworkReply::NetworkError error, const QJsonObject &reply)
{
    // A reply without a numeric code reads as -1 and so counts as failed. The rows on show are
    // left alone.
    if (error != QNetworkReply::NoError || reply.value(QStringLiteral("code")).toInt(-1) != 0) {
        emit sigShowPopup(false);
        return;
    }
    QJsonObject data;
    if (reply.contains(QStringLiteral("data"))) {
        // The data field is an encrypted string, not an object. If it is absent, data stays empty
        // and the reply is handled as no results.
        data = decryptJsonResponse(reply.value(QStringLiteral("data")).toString().toUtf8());
        // The results are the user's content: logged only with the log switch on.
        if (isBaseWriteLogOn())
            logInfo(QStringLiteral("KxYexAIGCGalleryModel::onSearchInstructionFinished"),
                    QStringLiteral("responseData: %1").arg(QString::fromUtf8(QJsonDocument(data).toJson())));
    }
    QList<InstructionData> found;
    const int buttonType = buttonTypeForSelection();
    for (const QJsonValue &value : data.value(QStringLiteral("list")).toArray()) {
        InstructionData record = KYexAigcInstructionManager::instance()->parseInstruction(value.toObject());
        record.buttonType = buttonType;
        found << record;
    }
    // Tested before clear(), so a search without hits does not wipe the rows now shown.
    if (found.isEmpty()) {
        emit sigShowPopup(false);
        return;
    }
    clear();
    QWidget *p = parentWidget();
    if (!p)
        return;
    // Result rows go into the retired list at birth, which makes that list their owner without a
    // separate one for searches.
    for (const InstructionData &record : found) {
        auto *item = new KxYexAIGCGalleryItem(record, this, QIcon(), p);
        m_retired.push_back(item); // shown until the next clear
        addElement(item);
    }
    update();
    // Set after clear(), which resets it to false.
    m_searchState = true;
    emit sigShowPopup(true);
}

// The widget whose right edge hoverIndex() measures against; the child model substitutes its
// sub-popup.
QWidget *KxYexAIGCGalleryModel::hoverReferenceWidget() const
{
    return parentWidget();
}

// Moves the hover to a triggerable row and announces it. An index out of range or on a row that
// cannot be triggered, such as a title, is treated as leaving the rows.
void KxYexAIGCGalleryModel::hoverIndex(int index)
{
    const int hovered = getHoveredIndex();
    if (index == hovered)
        return;
    if (index != -1) {
        if (index >= 0 && index < count() && element(index)->isTriggerable()) {
            if (count() > 0)
                updateHoveredItem(index);
            emit indexHovered(index);
            return;
        }
        index = -1;
    }
    // Keep the hover while the cursor travels from a menu item to its open sub-menu.
    auto *menu = qobject_cast<KxYexAIGCMenuItem *>(element(hovered));
    QWidget *reference = hoverReferenceWidget();
    if (menu && menu->isSubMenuOpen() && reference && reference->layout()) {
        // Compares horizontal distance only. A widget starting at screen x 100, 200 wide with a
        // right margin of 6, has its edge at 300 and a reach of 14 + 6 = 20 at 100% scaling, so
        // the menu keeps its hover while the cursor is between 280 and 320. Without this the row
        // would lose its hover on the way and hide the sub-menu.
        const int edge = reference->mapToGlobal(QPoint(0, 0)).x() + reference->width();
        const int reach = int(KLiteStyle::dpiScaled(14)) + reference->layout()->contentsMargins().right();
        if (qAbs(QCursor::pos().x() - edge) <= reach)
            return;
    }
    // Reached when a rejected index became -1 while nothing was hovered; a plain -1 has already
    // returned at the top.
    if (hovered == -1)
        return;
    if (count() > 0)
        updateHoveredItem(-1);
    emit indexHovered(-1);
}

// Detaches the rows without deleting them; their owner lists still hold them.
void KxYexAIGCGalleryModel::removeAllElements()
{
    while (count() > 0)
        takeElement(0);
}

// Hover and current index are reset while the rows are still there, then the rows are taken out,
// and the retired ones are deleted last, because deleteRetired() keeps any row still in the model.
void KxYexAIGCGalleryModel::clear()
{
    hoverIndex(-1);
    setCurrentIndex(-1);
    removeAllElements();
    m_searchState = false;
    deleteRetired();
}

// Passing true keeps this model from listening for collection updates.
KxYexAIGCGalleryChildModel::KxYexAIGCGalleryChildModel(KxYexAIGCMenuItem *parent)
    : KxYexAIGCGalleryModel(parent, true), m_menu(parent)
{
}

KxYexAIGCGalleryChildModel::~KxYexAIGCGalleryChildModel()
{
    // The children belong to the top-level model.
    removeAllElements();
}

// Only detaches the rows; unlike the base version it leaves hover, search state and retired rows
// alone.
void KxYexAIGCGalleryChildModel::clear()
{
    removeAllElements();
}

QWidget *KxYexAIGCGalleryChildModel::hoverReferenceWidget() const
{
    // Null until the menu has first been opened; hoverIndex() then lets the hover go without
    // measuring.
    return m_menu ? m_menu->subPopupWidget() : nullptr;
}
