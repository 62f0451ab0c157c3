#pragma once

// Stand-ins for the source set, destination set and item map of a session, so that session files,
// sessions and the factory's generic rules can be tested on their own. Each stand-in owns one or
// two keys and records its loads and refreshes in a shared journal.

#include "core/UExceptions.h"
#include "platform/UIniFile.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/URowfarerSessionObjectFactory.h"
#include "session/USessionValueText.h"
#include "session/USourceSetOptions.h"

#include <QStringList>

inline QStringList& StubJournal() {
    static QStringList journal;
    return journal;
}

class TStubSourceSet : public TSourceSetOptions {
    BW_CLASS(TStubSourceSet)
public:
    QString Table;
    QString Sql;
    // GetItemCount reports Count only once Table is set. With Table "" and Count 3, the result is
    // 0.
    int Count = 1;

    void SaveToIni(TIniFile& file, const QString& section) override {
        file.WriteString(section, QStringLiteral("StubTable"), Table);
        // Line breaks in Sql are encoded so that a multi-line query stays on one ini value line.
        // LoadFromIni decodes them back.
        file.WriteString(section, QStringLiteral("StubSql"), USessionValueText::EncodeLineBreaks(Sql));
    }
    void LoadFromIni(const TIniFile& file, const QString& section) override {
        // Each call adds exactly one entry, before either key is read.
        StubJournal() << QStringLiteral("load source");
        Table = file.ReadString(section, QStringLiteral("StubTable"));
        Sql = USessionValueText::DecodeLineBreaks(file.ReadString(section, QStringLiteral("StubSql")));
    }
    bool SameAs(const TDataConvertModel& other) const override {
        // Only another TStubSourceSet can match, because any other model type gives a null pointer
        // and so false. Count is not compared, so two stubs that differ only in Count are the
        // same.
        const auto* o = dynamic_cast<const TStubSourceSet*>(&other);
        return o && Table == o->Table && Sql == o->Sql;
    }
    void Refresh() override { StubJournal() << QStringLiteral("refresh source"); }
    void SelectItem(int) override {}
    int GetItemCount() const override { return Table.isEmpty() ? 0 : Count; }
    // The index is ignored, and every item reports the same text built from Table.
    QString GetSourceText(int) const override { return QStringLiteral("DB: src, Table: ") + Table; }
};

class TStubDestSet : public TDestSetOptions {
    BW_CLASS(TStubDestSet)
public:
    QString Table;

    void SaveToIni(TIniFile& file, const QString& section) override {
        file.WriteString(section, QStringLiteral("StubDestTable"), Table);
    }
    void LoadFromIni(const TIniFile& file, const QString& section) override {
        StubJournal() << QStringLiteral("load dest");
        Table = file.ReadString(section, QStringLiteral("StubDestTable"));
    }
    bool SameAs(const TDataConvertModel& other) const override {
        const auto* o = dynamic_cast<const TStubDestSet*>(&other);
        return o && Table == o->Table;
    }
    void Refresh() override { StubJournal() << QStringLiteral("refresh dest"); }
    QString GetDestText(int) const override {
        // An empty Table gives an empty text, not the prefix followed by no name.
        return Table.isEmpty() ? QString() : QStringLiteral("DB: dst, Table: ") + Table;
    }
};

class TStubItemMap : public TItemMapOptions {
    BW_CLASS(TStubItemMap)
public:
    // Indexes passed to AfterConvertOne, in call order, so a test can see which items finished.
    QList<int> Completed;

    void SaveToIni(TIniFile&, const QString&) override {}
    void LoadFromIni(const TIniFile&, const QString&) override {
        StubJournal() << QStringLiteral("load map");
    }
    bool SameAs(const TDataConvertModel& other) const override {
        // Any two stub maps match, since SaveToIni writes nothing for them.
        return dynamic_cast<const TStubItemMap*>(&other);
    }
    void SelectItem(int) override {}
    void AfterConvertOne(int index) override { Completed << index; }
};

// This product's factory with the stand-ins in place of the set shapes. A pair without a shape still
// takes the factory's own road, so its error texts are the real ones.
class TStubSessionFactory : public TRowfarerSessionObjectFactory {
    BW_CLASS(TStubSessionFactory)
public:
    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& typeOptions) override {
        if (typeOptions.Shape() == TSessionShape::None)
            return TRowfarerSessionObjectFactory::NewSourceSetOptions(typeOptions);
        return std::make_unique<TStubSourceSet>();
    }
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& typeOptions) override {
        if (typeOptions.Shape() == TSessionShape::None)
            return TRowfarerSessionObjectFactory::NewDestSetOptions(typeOptions);
        return std::make_unique<TStubDestSet>();
    }
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& typeOptions) override {
        if (typeOptions.Shape() == TSessionShape::None)
            return TRowfarerSessionObjectFactory::NewItemMapOptions(typeOptions);
        return std::make_unique<TStubItemMap>();
    }
};

// A reference dynamic_cast throws std::bad_cast when the session's source set is not a
// TStubSourceSet, for example when another factory built the session.
inline TStubSourceSet& StubSource(const TConvertSession& session) {
    return dynamic_cast<TStubSourceSet&>(*session.SourceSet());
}
inline TStubDestSet& StubDest(const TConvertSession& session) {
    return dynamic_cast<TStubDestSet&>(*session.DestSet());
}

// The message of the error `action` raises, or "no error".
template <class F>
QString ErrorOf(F&& action) {
    // Only Exception and its subclasses are caught. Any other throw goes on to the test.
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}
