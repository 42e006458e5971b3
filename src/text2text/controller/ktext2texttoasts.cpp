/*
 * Shows two reusable toasts and translates service error codes. The toasts are held through
 * QPointer, so one that was destroyed with its parent reads as null and is made anew at the next
 * call. While visible, the plain toast ignores new messages, whereas the themed one takes them
 * over in place. The error code helpers are independent of the toasts.
 */
#include "text2text/controller/ktext2texttoasts.h"

#include "support/hostui/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"

void KText2TextToasts::showPlain(QWidget *parent, const QString &text, int type)
{
    // The parent matters only in the call that creates the toast; later calls with another parent
    // keep the first one.
    if (!m_plainToast)
        m_plainToast = new KLiteToastWidget(parent, Qt::Tool);
    // The new message is dropped, not queued.
    if (m_plainToast->isVisible())
        return;
    m_plainToast->setMessageType(type);
    m_plainToast->setAutoHide(true);
    m_plainToast->setAutoVisible(true);
    m_plainToast->setShowUpTime(500);
    m_plainToast->setStayTime(2500);
    m_plainToast->setText(text);
    KxMainWindow *window = kyexpanels::currentMainWindow();
    m_plainToast->showOnWidget(window ? window->workAreaWidget() : nullptr, Qt::AlignTop);
}

void KText2TextToasts::showThemed(QWidget *view, const QString &text, int type)
{
    if (!view)
        return;
    if (!m_themedToast) {
        auto *toast = new KLiteToastWidget(view, Qt::Tool);
        toast->applyThemeClass(QStringLiteral("KxZepAIGCToast"));
        toast->setIconType(1);
        toast->setAutoHide(true);
        toast->setAutoVisible(true);
        toast->setShowUpTime(500);
        toast->setStayTime(2000);
        toast->setFadeOutTime(500);
        m_themedToast = toast;
    }
    KLiteToastWidget *toast = m_themedToast.data();
    // The toast follows the view, which also becomes its owner. Qt::Tool is passed again because
    // setParent without flags would drop the window type. setParent also hides the widget, so the
    // visibility test at the end shows it on the new view.
    if (toast->parentWidget() != view)
        toast->setParent(view, Qt::Tool);
    QString themeClass;
    int icon = 0;
    // Icon numbers do not follow the type numbers: an error is type 2 with icon 3, a warning type
    // 3 with icon 2. Another type gets an empty theme class and icon 0.
    switch (type) {
    case 1:
        themeClass = QStringLiteral("KxZepAIGCToast");
        icon = 1;
        break;
    case 2:
        themeClass = QStringLiteral("KxZepAIGCErrorToast");
        icon = 3;
        toast->setFadeOutTime(500);
        toast->setDefaultCloseButtonVisible(true);
        break;
    case 3:
        themeClass = QStringLiteral("KxZepAIGCWaringToast");
        icon = 2;
        break;
    case 4:
        themeClass = QStringLiteral("KxZepAIGCSuccessToast");
        icon = 5;
        break;
    default:
        break;
    }
    // The theme class styles the toast as its kind (an error as an error).
    toast->applyThemeClass(themeClass);
    toast->setIconType(icon);
    toast->setMessageType(type);
    toast->setText(text);
    // A toast already visible on this view has just had its text and look changed, so it is not
    // shown a second time.
    if (!toast->isVisible())
        toast->showOnWidget(view, Qt::AlignTop);
}

KText2TextErrorCodes::KText2TextErrorCodes()
{
    static const uint pairs[][2] = {
        {500426001, 50001},   {1000000005, 100005}, {403000010, 41004}, {500426002, 50002}, {1000000006, 100006},
        {500426119, 50210},   {500426010, 50003},   {1000000007, 100007}, {500426127, 50211}, {500426108, 50004},
        {1000000008, 100008}, {500426020, 52001},   {43001, 43001},     {1000000021, 100021}, {500426021, 52002},
        {403000003, 43002},   {1000000022, 100022}, {500426022, 52003}, {500426102, 50009}, {1000000023, 100023},
        {500426023, 52004},   {403000004, 50014},   {403426003, 40303}, {500426024, 52005}, {400426013, 50018},
        {403426004, 40304},   {500426025, 52006},   {413, 413},         {429000001, 42901}, {500426121, 50216},
        {500, 500},           {400426021, 40000},   {500426410, 53002}, {500426320, 50101}, {401000001, 40005},
        {500426123, 50217},   {429426002, 50072},   {403426005, 40009}, {401426003, 40006}, {429426003, 50073},
        {500000004, 50005},   {500426331, 51003},   {429426004, 50074}, {500426011, 50013}, {500426334, 51004},
        {400426100, 40012},   {500426101, 50015},   {500426330, 51007}, {400000003, 40013}, {500426103, 50022},
        {500426335, 50030},   {400426004, 50016},   {500426111, 50028}, {500426326, 50007}, {400426002, 50017},
        {400426006, 50065},   {429426001, 50071},   {400426003, 50012}, {401426002, 41002}, {500426361, 50026},
        {500426109, 51025},   {500426113, 50201},   {500426362, 50027}, {1000000000, 100000}, {500426114, 50203},
        {500426360, 50023},   {1000000001, 100001}, {500426117, 50067}, {500426336, 51005}, {1000000002, 100002},
        {500426332, 51002},   {500426337, 51022},   {1000000004, 100004}, {404426001, 41003}};
    for (const auto &pair : pairs)
        m_errorCodeMap.insert(pair[0], pair[1]);
}

// 500426001 gives 50001, while a code that is not in the map, 0 included, comes back unchanged.
uint KText2TextErrorCodes::displayCode(uint code) const
{
    return m_errorCodeMap.value(code, code);
}

// Everything after the first full-width opening bracket is replaced, so "Failed（1）" with 50001
// becomes "Failed（50001）". The code is written as given; a caller that wants the mapped one passes
// the result of displayCode.
void KText2TextErrorCodes::appendCodeToMessage(QString &message, int code)
{
    const int open = message.indexOf(QChar(0xFF08));
    if (open < 0)
        return;
    message = message.left(open + 1) + QString::number(code) + QChar(0xFF09);
}
