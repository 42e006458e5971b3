/*
 * Turns JSON menu definitions into host commands and reports the chosen one as a map. update()
 * drives it: it has the menu built, where each instruction_id is looked up in the table of preset
 * instructions, and then adds the resulting commands to the list. An entry, nested or not, emits
 * its map to the list, which emits it again, so listeners need to connect to the list only. The
 * label telling where the menu was opened is worked out once per build and stored in the entries.
 */
#include "text2text/box/kxyextext2textadjustlistcommand.h"

#include "panels/box/kxyexaigcboxmanager.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "support/hostui/kyexpanelhost.h"
#include "transport/shared/kyexjsonutils.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/config/kyexremoteconfig.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"

#include "hoxel/kcommandfactory.h"
#include "hoxel/kxmainwindow.h"
#include "mralite/klitestyle.h"

#include <QWidget>

namespace {
const char kAdjustFile[] = ":/yexnavimo/kyexnavimotext2textadjustinstruction.cfg";
const qint64 kAdjustProject = 54270;

QJsonArray adjustGroups(qint64 projectId)
{
    // A remote value that is an array is used as it stands, with no check of its length here; the
    // resource file is read just when there is no such array. If the file yields no "commands"
    // array, the result is empty and the menu gets no entries.
    const RemoteConfigValuePtr item = remoteConfigItem(projectId, QStringLiteral("commands"));
    QJsonArray groups;
    if (isRemoteArray(item)) {
        configValueListToJsonArray(item->elements, groups);
        return groups;
    }
    QJsonObject file;
    kyexsupport::readJsonConfigFile(QString::fromLatin1(kAdjustFile), file);
    return file.value(QStringLiteral("commands")).toArray();
}

QWidget *widenMenu(QWidget *widget)
{
    if (widget)
        widget->setMinimumWidth(int(KLiteStyle::dpiScaled(106)));
    return widget;
}

KxYexText2TextAdjustMenuTriggerCommand *createInstructionCommand(QObject *mainWindow, KxYexText2TextAdjustListCommand *list,
                                                  const QString &label, const InstructionData &record,
                                                  const QJsonObject &menu)
{
    // Name, text data, function code and preset flag come from the instruction table; icon, button
    // and policy values come from the menu's JSON. A missing or wrongly typed JSON value becomes
    // false or 0.
    auto *entry = new KxYexText2TextAdjustMenuTriggerCommand(mainWindow, list);
    entry->setText(record.name);
    const QString icon = menu.value(QStringLiteral("IconName")).toString();
    if (!icon.isEmpty())
        entry->setIcon(KYexnavimoUtilLite::loadSkinIcon(icon));
    entry->textData = record.textData;
    entry->functionCode = record.functionCode;
    entry->send = menu.value(QStringLiteral("send")).toBool();
    entry->buttonType = menu.value(QStringLiteral("ButtonType")).toInt();
    entry->addTextFramePolicy = menu.value(QStringLiteral("addTextFramePolicy")).toInt();
    entry->completeButtonFeature = menu.value(QStringLiteral("completeButtonFeature")).toInt();
    entry->entryPosition = label;
    entry->isPresetCmd = record.isPreset;
    // The list is the entry's parent and its receiver even when the entry sits in a sub-menu, so
    // nested choices arrive at the same signal.
    QObject::connect(entry, &KxYexText2TextAdjustMenuTriggerCommand::startGenerate, list,
                     &KxYexText2TextAdjustListCommand::startGenerate);
    return entry;
}
// Command bars of the host create both lists by class name.
const bool g_factoryItemsRegistered = [] {
    // Runs during static initialization, before main or while the library loads. The bool exists
    // to make the lambda run; its value carries no information.
    KCommandFactory::registerCommand(QStringLiteral("KxYexText2TextAdjustListCommand"),
                                     new KCommandFactoryItem<KxYexText2TextAdjustListCommand, KxMainWindow>);
    KCommandFactory::registerCommand(QStringLiteral("KxYexText2TextAdjustSubListCommand"),
                                     new KCommandFactoryItem<KxYexText2TextAdjustSubListCommand, KxMainWindow>);
    return true;
}();
} // namespace

// The host comes first here but second in the KListCommand constructor. Both are QObject pointers,
// so mixing them up compiles without a complaint.
KxYexText2TextAdjustListCommand::KxYexText2TextAdjustListCommand(QObject *host, QObject *parent)
    : KListCommand(parent, host)
{
    kyexpanels::installAddOnTranslation();
    KxYexAigcBoxManager::instance();
}

KxYexText2TextAdjustListCommand::~KxYexText2TextAdjustListCommand() = default;

void KxYexText2TextAdjustListCommand::update()
{
    setVisible(true);
    // Only a build with entries counts as loaded; an empty one, for instance while no main window
    // exists, is tried again at the next update(). After a success the items are not rebuilt, so
    // setShowNewlyAdded() has to be called before that, and the position label stays the one found
    // then.
    if (!m_loaded) {
        m_menuItems = buildAdjustMenu(kAdjustProject);
        m_loaded = !m_menuItems.isEmpty();
    }
    setEnabled(!m_menuItems.isEmpty());
    // State 3 means filled and 2 means there was nothing to add. With 3 and sub-commands present
    // this block is skipped, so repeated updates add no duplicates. If the sub-commands have gone,
    // the same objects from m_menuItems are added again.
    if (m_fillState != 3 || subCommands().isEmpty()) {
        clearSubCommands();
        m_fillState = 3;
        for (KCommand *command : m_menuItems)
            addSubCommand(command);
        if (m_menuItems.isEmpty())
            m_fillState = 2;
    }
}

KxYexText2TextAdjustListCommand *KxYexText2TextAdjustListCommand::clone(QObject *host, QObject *parent) const
{
    // m_menuItems, m_loaded and m_showNewlyAdded are not handed over here, so the copy builds
    // commands of its own at its first update().
    auto *copy = new KxYexText2TextAdjustListCommand(host, parent);
    copyProperties(copy);
    return copy;
}

QWidget *KxYexText2TextAdjustListCommand::createExtendedWidget(QWidget *parent)
{
    return widenMenu(KListCommand::createExtendedWidget(parent));
}

QList<KCommand *> KxYexText2TextAdjustListCommand::buildAdjustMenu(qint64 projectId)
{
    KxMainWindow *mainWindow = kyexpanels::currentMainWindow();
    const QMap<QString, InstructionData> *table = KYexAigcInstructionManager::instance()->presetInstructions();
    // All of these must be there before commands can be made. The empty result is no lasting
    // failure, as update() asks again.
    if (!mainWindow || !KVivaror::getInstance() || !table || table->isEmpty())
        return {};
    return buildFromGroups(adjustGroups(projectId), *table, mainWindow, entryPositionLabel());
}

QList<KCommand *> KxYexText2TextAdjustListCommand::buildFromGroups(const QJsonArray &groups,
                                                                   const QMap<QString, InstructionData> &table,
                                                                   QObject *mainWindow, const QString &label)
{
    QList<KCommand *> result;
    for (const QJsonValue &group : groups) {
        // The expected shape is an array of groups, each with "menus", whose elements wrap a
        // "menu" object. A missing level reads as an empty object or array, so a malformed group
        // adds nothing and does not stop the others.
        for (const QJsonValue &m : group.toObject().value(QStringLiteral("menus")).toArray()) {
            const QJsonObject menu = m.toObject().value(QStringLiteral("menu")).toObject();
            const QJsonArray subMenus = menu.value(QStringLiteral("subMenus")).toArray();
            // A menu with sub-menus becomes a sub-list, and an instruction_id of its own is not
            // looked at.
            if (!subMenus.isEmpty()) {
                auto *sub = new KxYexText2TextAdjustSubListCommand(mainWindow, this);
                sub->setText(menu.value(QStringLiteral("menuTitle")).toString());
                sub->setIcon(KYexnavimoUtilLite::loadSkinIcon(menu.value(QStringLiteral("IconName")).toString()));
                bool any = false;
                for (const QJsonValue &value : subMenus) {
                    const QJsonObject s = value.toObject();
                    // Example: of three sub-entries, one is marked as newly added while
                    // m_showNewlyAdded is false, one has an id unknown to the table and one is
                    // known. The sub-list then gets the last one alone. Had none passed, any would
                    // stay false and the sub-list would be deleted instead of showing up empty.
                    if (s.value(QStringLiteral("isSelectTextNewlyAdded")).toBool() && !m_showNewlyAdded)
                        continue;
                    const auto found = table.constFind(s.value(QStringLiteral("instruction_id")).toString());
                    if (found == table.constEnd())
                        continue;
                    sub->addSubCommand(createInstructionCommand(mainWindow, this, label, found.value(), s));
                    // The separator follows its entry and needs a real JSON true; a number or a
                    // string does not count.
                    const QJsonValue separator = s.value(QStringLiteral("isNeedSeparator"));
                    if (separator.isBool() && separator.toBool())
                        sub->addSubCommand(new KSeparatorCommand(sub, mainWindow));
                    any = true;
                }
                if (any)
                    result.append(sub);
                else
                    delete sub;
                continue;
            }
            const auto found = table.constFind(menu.value(QStringLiteral("instruction_id")).toString());
            if (found != table.constEnd())
                result.append(createInstructionCommand(mainWindow, this, label, found.value(), menu));
        }
    }
    // The closing entry is added only to a menu that has something else in it. Added always, it
    // would make the result non-empty, and update() would take a failed build for a loaded one.
    if (!result.isEmpty()) {
        result.append(new KSeparatorCommand(this, mainWindow));
        auto *more = new KxYexText2TextAdjustMenuTriggerCommand(mainWindow, this);
        more->setText(tr("additional requirements"));
        more->setIcon(KYexnavimoUtilLite::loadSkinIcon(QStringLiteral("additional")));
        // The entry's own map is dropped: this choice asks for further input through
        // sigContinueAsk and does not reach the list's startGenerate.
        connect(more, &KxYexText2TextAdjustMenuTriggerCommand::startGenerate, this,
                [this] { emit sigContinueAsk(); });
        result.append(more);
    }
    return result;
}

QString KxYexText2TextAdjustListCommand::entryPositionLabel() const
{
    KxMainWindow *window = kyexpanels::currentMainWindow();
    KCommands *commands = window ? window->commands() : nullptr;
    if (!commands)
        return QString();
    // True if the window's command of that id is a proxy pointing at this very list. An unknown id
    // or a command of another kind gives a null proxy and so false.
    auto targets = [&](const char *id) {
        auto *proxy = qobject_cast<KProxyCommand *>(commands->command(QLatin1String(id)));
        return proxy && proxy->targetCommand() == this;
    };
    // Also accepts a list whose own "id" property carries the name, for which no proxy has to
    // point at it.
    auto targetsOrNamed = [&](const char *id) {
        return (commands->command(QLatin1String(id)) && targets(id))
               || property("id").toString() == QLatin1String(id);
    };
    QString content;
    selectedContentText(content);
    // The first match wins, so the order of these checks decides when several apply. The two text
    // entries are told apart by table or text box, the object entries by whether the object has
    // content.
    if (targets("zep_ai_selected_text_floatbar"))
        return QString::fromUtf8(isSelectionTextAvailable() ? "悬浮工具栏_选中文本_表格" : "悬浮工具栏_选中文本_文本框");
    if (targets("zep_ai_rightmeue_text_floatbar"))
        return QString::fromUtf8(isSelectionTextAvailable() ? "右键菜单_选中文本_表格" : "右键菜单_选中文本_文本框");
    if (targetsOrNamed("zep_ai_rightmeue_object_floatbar"))
        return QString::fromUtf8(content.isEmpty() ? "右键菜单_选中对象_对象无内容" : "右键菜单_选中对象_对象有内容");
    if (targetsOrNamed("zep_ai_object_quickbar")) {
        // simplified() reduces a selection of mere blanks to an empty string. With text selection
        // supported, a selection of two spaces and the content "abc" therefore gives the label for
        // clicked text with content, not the one for selected text.
        const QString selected = activeSelectionText().simplified();
        const bool sel = isTextSelectionSupported();
        if (sel && !selected.isEmpty())
            return QString::fromUtf8("快捷工具栏_文本框_对象有内容（选中文本）");
        if (!content.isEmpty())
            return QString::fromUtf8(sel ? "快捷工具栏_文本框_对象有内容（点击文本）" : "快捷工具栏_文本框_对象有内容");
        return QString::fromUtf8(sel ? "快捷工具栏_文本框_对象无内容（点击文本）" : "快捷工具栏_文本框_对象无内容");
    }
    if (commands->command(QStringLiteral("YexGenerateText_ShortCut")) && targets("YexGenerateText_ShortCut"))
        return QString::fromUtf8(content.isEmpty() ? "快捷键_选中对象_对象无内容" : "快捷键_选中对象_对象有内容");
    // With no match the label is empty, and the entries carry an empty "open_position".
    return QString();
}

KxYexText2TextAdjustSubListCommand::KxYexText2TextAdjustSubListCommand(QObject *host, QObject *parent)
    : KListCommand(parent, host)
{
}

KxYexText2TextAdjustSubListCommand::~KxYexText2TextAdjustSubListCommand() = default;

QWidget *KxYexText2TextAdjustSubListCommand::createExtendedWidget(QWidget *parent)
{
    // Sub-menus get the same minimum width as the main list; a null widget is passed through.
    return widenMenu(KListCommand::createExtendedWidget(parent));
}

KxYexText2TextAdjustMenuTriggerCommandBase::KxYexText2TextAdjustMenuTriggerCommandBase(QObject *host, QObject *parent)
    : KTriggerCommand(parent, host)
{
}

KxYexText2TextAdjustMenuTriggerCommandBase::~KxYexText2TextAdjustMenuTriggerCommandBase() = default;

void KxYexText2TextAdjustMenuTriggerCommandBase::update()
{
    // Entries are always on offer; it is the list that disables itself when it has none.
    setVisible(true);
    setEnabled(true);
}

QVariantMap KxYexText2TextAdjustMenuTriggerCommand::instructionMap() const
{
    // Built anew for each choice, so it shows the current text and fields. "functionPositionInfo"
    // is a dynamic property and becomes an empty string if nobody has set it. Receivers find the
    // values by these exact keys, whose spelling is not uniform.
    return {{QStringLiteral("AigcWidgetBoxType"), 3},
            {QStringLiteral("Title"), text()},
            {QStringLiteral("TextData"), textData},
            {QStringLiteral("function_code"), functionCode},
            {QStringLiteral("send"), send},
            {QStringLiteral("ButtonType"), buttonType},
            {QStringLiteral("completeButtonFeature"), completeButtonFeature},
            {QStringLiteral("addTextFramePolicy"), addTextFramePolicy},
            {QStringLiteral("isPresetCmd"), isPresetCmd},
            {QStringLiteral("ContainSelectionContent"), false},
            {QStringLiteral("functionPositionInfo"), property("functionPositionInfo").toString()},
            {QStringLiteral("open_position"), entryPosition}};
}

void KxYexText2TextAdjustMenuTriggerCommand::trigger()
{
    // Where this leads was decided when the entry was built: to the list's startGenerate for an
    // instruction, to sigContinueAsk for the closing entry.
    emit startGenerate(instructionMap(), false);
}
