#include "mralite/klitelineeditor.h"

#include <QLineEdit>
#include <QResizeEvent>

KLiteLineEditor::KLiteLineEditor(QWidget *parent, bool flag, int sizeType)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_flag(flag), m_sizeType(sizeType)
{
    m_edit->setFrame(flag);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &KLiteLineEditor::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &KLiteLineEditor::returnPressed);
}

KLiteLineEditor::~KLiteLineEditor() = default;

void KLiteLineEditor::setText(const QString &text) { m_edit->setText(text); }
QString KLiteLineEditor::text() const { return m_edit->text(); }
void KLiteLineEditor::setPlaceholderText(const QString &text) { m_edit->setPlaceholderText(text); }
QString KLiteLineEditor::placeholderText() const { return m_edit->placeholderText(); }
void KLiteLineEditor::setMaxLength(int length) { m_edit->setMaxLength(length); }
int KLiteLineEditor::maxLength() const { return m_edit->maxLength(); }
void KLiteLineEditor::setClearButtonEnabled(bool enabled) { m_edit->setClearButtonEnabled(enabled); }
bool KLiteLineEditor::isClearButtonEnabled() const { return m_edit->isClearButtonEnabled(); }

void KLiteLineEditor::resizeEvent(QResizeEvent *event)
{
    m_edit->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}
