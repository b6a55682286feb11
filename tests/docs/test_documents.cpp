// The documents a reader follows: each link between them reaches a file and, with a
// fragment, a heading of it; each bound of the program that they state is the program's.

#include "device/conversation.h"
#include "device/series.h"
#include "program/edit_history.h"
#include "simulator/recorder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Checks the Markdown documents of the source tree against the files on disk and against the
// program's own constants. The link test gets one row per document, cuts the code blocks out, and
// follows each relative link to a file and, where it has a fragment, to a heading there. The
// bounds test builds sentences from the constants and looks for them in the guide, so a changed
// constant fails until the guide says the same.
const QDir Source(QStringLiteral(VELTRIX_SOURCE_DIR));

QString read(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty text, which the tests then report as a failed check: no
    // text, no such heading or no such sentence.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The lines a reader sees as text: without fenced and indented code blocks.
QStringList prose(const QString& text) {
    QStringList lines;
    bool fenced = false;
    for (const QString& line : text.split('\n')) {
        // The fence lines themselves are dropped too. Only a fence at the very start of a line
        // toggles, so an indented one changes nothing.
        if (line.startsWith("```"))
            fenced = !fenced;
        else if (!fenced && !line.startsWith("    "))
            lines << line;
    }
    return lines;
}

// The fragments that reach a document's headings, made as GitHub makes them: lower case,
// punctuation dropped, spaces as hyphens.
QSet<QString> anchors(const QString& text) {
    QSet<QString> found;
    for (const QString& line : prose(text)) {
        if (!line.startsWith('#'))
            continue;
        QString anchor;
        // section drops the '#' marks up to the first space, so "## Undo, step by step" becomes
        // "undo-step-by-step". The marks must go first, or the space after them would put a hyphen
        // in front.
        for (const QChar c : line.section(' ', 1).toLower())
            if (c.isLetterOrNumber() || c == '-' || c == '_')
                anchor += c;
            else if (c == ' ')
                anchor += '-';
        found << anchor;
    }
    return found;
}

QStringList documents() {
    QStringList paths{Source.filePath("README.md")};
    // Only files directly in docs are listed, not those in folders below it.
    for (const QString& name : QDir(Source.filePath("docs")).entryList({"*.md"}, QDir::Files))
        paths << Source.filePath("docs/" + name);
    return paths;
}

QString number(std::size_t value) {
    // The English locale groups the digits whatever the system's locale is: 4096 becomes "4,096",
    // as the guide has to write it.
    return QLocale(QLocale::English).toString(qulonglong(value));
}

QString megabytes(std::size_t bytes) {
    // Counts in units of 1,048,576 bytes and drops the remainder, so a bound that is no whole
    // multiple would be stated too low.
    return number(bytes >> 20) + " MB";
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT

private slots:
    void linksLeadSomewhere_data() {
        QTest::addColumn<QString>("document");
        for (const QString& path : documents())
            QTest::newRow(qPrintable(Source.relativeFilePath(path))) << path;
    }
    void linksLeadSomewhere() {
        QFETCH(QString, document);
        const QString text = read(document);
        // Without this a document that cannot be read would have no links and pass.
        QVERIFY(!text.isEmpty());
        // Captures what stands between "](" and ")", provided it holds no white space.
        static const QRegularExpression link(QStringLiteral(R"(\]\(([^)\s]+)\))"));
        const QString shown = prose(text).join('\n');
        for (const QRegularExpressionMatch& m : link.globalMatch(shown)) {
            const QString target = m.captured(1);
            // Targets outside the source tree are skipped, so the test needs no network.
            if (target.contains(QLatin1String("://")) || target.startsWith("mailto:"))
                continue;
            // "guide.md#undo" splits into "guide.md" and "undo". A target such as "#undo" leaves
            // the file part empty and is looked up in the document itself.
            const QString file = target.section('#', 0, 0);
            const QString fragment = target.section('#', 1);
            // A link is relative to the folder of the document that holds it, not to the working
            // directory of the test.
            const QString path =
                file.isEmpty() ? document : QFileInfo(document).dir().filePath(file);
            QVERIFY2(QFileInfo::exists(path), qPrintable(target + ": no such file"));
            if (!fragment.isEmpty())
                QVERIFY2(anchors(read(path)).contains(fragment),
                         qPrintable(target + ": no such heading"));
        }
    }

    // Each bound is stated once, in the user's guide, in the words below.
    void boundsAreTheProgram_data() {
        QTest::addColumn<QString>("sentence");
        using veltrix::Conversation;
        using veltrix::EditHistory;
        using veltrix::Recorder;
        using veltrix::SeriesSet;
        // These texts must match the guide word for word, in case and punctuation too; rewording a
        // sentence there means changing it here.
        QTest::newRow("the run's history") << "keeps the newest " + number(Recorder::MaxSteps) +
                                                  " steps within " + megabytes(Recorder::MaxBytes) +
                                                  " (" + number(Recorder::BytesPerStep) +
                                                  " bytes a step)";
        QTest::newRow("undo") << "holds the newest " + number(EditHistory::MaxSteps) +
                                     " changes within " + megabytes(EditHistory::MaxBytes);
        QTest::newRow("the monitor's text")
            << "keeps at most " + megabytes(Conversation::MemoryBound) + " of text";
        QTest::newRow("the monitor's lines")
            << "is split every " + number(Conversation::LineBound) + " bytes";
        QTest::newRow("the plot") << "most " + number(SeriesSet::MaxSeries) + " series and " +
                                         number(SeriesSet::MaxPoints) + " points";
    }
    void boundsAreTheProgram() {
        QFETCH(QString, sentence);
        // simplified turns each line break and run of blanks into one space, so a sentence may
        // wrap anywhere in the guide and still be found.
        const QString guide = read(Source.filePath("docs/guide.md")).simplified();
        QVERIFY2(guide.contains(sentence), qPrintable(sentence));
    }
};

QTEST_APPLESS_MAIN(TestDocuments)
#include "test_documents.moc"
