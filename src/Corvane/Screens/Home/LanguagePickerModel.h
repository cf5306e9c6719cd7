#pragma once

// The language sheet of the Home page: a search text and the catalogue's
// entries it matches, as keyed rows ("code", "englishName", "nativeName",
// "flag", "showsEnglishName" when the two names differ, "isSelected",
// "accessibilityHint"). Choosing a row says so through chosen(); the owner
// decides what the choice does and tells the picker the selected code.

#include "Platform/ViewModel/RowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class LanguagePickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Home page")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)
    Q_PROPERTY(QString selectedCode READ selectedCode NOTIFY selectedCodeChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *languages READ languages CONSTANT FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY queryChanged FINAL)

public:
    explicit LanguagePickerModel(QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString selectedCode() const { return m_selectedCode; }
    void setSelectedCode(const QString &code);
    RowListModel *languages() { return &m_languages; }
    bool isEmpty() const { return m_languages.count() == 0; }

    Q_INVOKABLE void choose(const QString &code);

Q_SIGNALS:
    void queryChanged();
    void selectedCodeChanged();
    void chosen(const QString &code);

private:
    void refresh();

    QString m_query;
    QString m_selectedCode;
    RowListModel m_languages;
};

} // namespace Corvane
