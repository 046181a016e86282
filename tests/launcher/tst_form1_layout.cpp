// The window as it stands before anything runs: places and sizes in twips,
// stacking order, captions, colours, fonts and the start state.

#include "AppConfig.h"
#include "Application.h"
#include "DeferredWebView.h"
#include "FormFixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

namespace
{
// 1440 twips to the inch at 96 pixels to the inch gives 15 twips per pixel. Every twip value in
// these tests is a multiple of 15, so the divisions below are exact.
constexpr int TwipsPerPixel = 15;
}

// Each test builds its own Form1, so no test depends on changes another one made.
class Form1Layout : public QObject
{
    Q_OBJECT

private slots:
    void placeAndSize_data();
    void placeAndSize();
    void lineUnderTheTabBar();
    void stackingOrder_data();
    void stackingOrder();
    void captionsColoursFonts_data();
    void captionsColoursFonts();
    void captionsFitTheirLabels();
    void tabOrder();
    void startState();
    void windowIsFixedAndTitled();
    void iconComesRightAfterTheFirstFrame();
};

// Row tags are object names, and the container column is the expected parent. The three frames
// overlap exactly as pages starting at 480 twips, which is 32 pixels, below the tab bar.
void Form1Layout::placeAndSize_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("Frame3") << "Form1" << 0 << 480 << 10815 << 5175;
    QTest::newRow("WebBrowser1") << "Frame3" << 0 << -120 << 10935 << 4935;
    QTest::newRow("Label9") << "Frame3" << 7560 << 4920 << 3015 << 255;
    QTest::newRow("Label8") << "Frame3" << 6000 << 4920 << 1575 << 255;
    QTest::newRow("Label7") << "Frame3" << 240 << 4920 << 5775 << 255;
    QTest::newRow("Frame2") << "Form1" << 0 << 480 << 10815 << 5175;
    QTest::newRow("Text1") << "Frame2" << 120 << 120 << 10575 << 5175;
    QTest::newRow("Frame1") << "Form1" << 0 << 480 << 10815 << 5175;
    QTest::newRow("Label5") << "Frame1" << 4440 << 3960 << 1815 << 495;
    QTest::newRow("Label3") << "Frame1" << 4200 << 3120 << 2295 << 615;
    QTest::newRow("Shape3") << "Frame1" << 8400 << 120 << 2415 << 1695;
    QTest::newRow("Shape2") << "Frame1" << 0 << 120 << 2175 << 1695;
    QTest::newRow("Image1") << "Frame1" << 2160 << 120 << 6255 << 1695;
    QTest::newRow("Label6") << "Form1" << 1680 << 0 << 1695 << 375;
    QTest::newRow("Label4") << "Form1" << 9960 << 0 << 855 << 255;
    QTest::newRow("Label2") << "Form1" << 3360 << 0 << 1695 << 375;
    QTest::newRow("Label1") << "Form1" << 0 << 0 << 1695 << 375;
    QTest::newRow("Shape1") << "Form1" << 0 << 0 << 10815 << 375;
}

void Form1Layout::placeAndSize()
{
    QFETCH(QString, container);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);

    Form1 form;
    // The data tag doubles as the object name, so each row names the control it checks.
    auto *widget = form.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), container);
    // For example, Frame3 at (0, 480) sized 10815 by 5175 twips becomes (0, 32) and 721 by 345
    // pixels. WebBrowser1's top of -120 places it 8 pixels above its frame's edge.
    const QRect expected(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel,
                         height / TwipsPerPixel);
    QCOMPARE(widget->geometry(), expected);
}

void Form1Layout::lineUnderTheTabBar()
{
    // From (0, 360) to (10920, 360) twips, 12 pixels wide: an orange band
    // whose lower part shows below the 375-twip tab bar.
    Form1 form;
    auto *line = frame(form, "Line1");
    QCOMPARE(line->parentWidget(), &form);
    // 360 / 15 = 24, minus half of the 12-pixel width, puts the band on rows 18 to 29 and centres
    // it on the line's y. The band is 728 pixels wide.
    QCOMPARE(line->geometry(), QRect(0, 360 / TwipsPerPixel - 6, 10920 / TwipsPerPixel, 12));
    QCOMPARE(line->backColor(), 33023u);
    // Its bottom row, 29, lies below the tab bar's 25 pixels (375 twips), which keeps the lower
    // part of the band visible.
    QVERIFY(line->geometry().bottom() >= 375 / TwipsPerPixel);
}

// Each row names a container and lists its children from top to bottom. On Form1 the three page
// frames cover the tabs, and Line1 is lowest, under Shape1.
void Form1Layout::stackingOrder_data()
{
    QTest::addColumn<QStringList>("topToBottom");
    QTest::newRow("Form1") << QStringList{"Frame3", "Frame2", "Frame1", "Label6", "Label4",
                                          "Label2", "Label1", "Shape1", "Line1"};
    QTest::newRow("Frame3") << QStringList{"WebBrowser1", "Label9", "Label8", "Label7"};
    QTest::newRow("Frame2") << QStringList{"Text1"};
    QTest::newRow("Frame1") << QStringList{"Label5", "Label3", "Shape3", "Shape2", "Image1"};
}

void Form1Layout::stackingOrder()
{
    QFETCH(QStringList, topToBottom);
    Form1 form;
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // The tag "Form1" stands for the form itself, because findChild searches only descendants.
    QWidget *container = name == "Form1" ? &form : form.findChild<QWidget *>(name);
    QVERIFY(container);

    // Sibling widgets are painted in the order of children(): last on top.
    QStringList actual;
    // Walking children() from bottom to top and prepending each name yields the top-to-bottom
    // order. Only listed widgets are counted, so unlisted children and non-widget objects don't
    // disturb it.
    for (QObject *child : container->children()) {
        if (child->isWidgetType() && topToBottom.contains(child->objectName()))
            actual.prepend(child->objectName());
    }
    QCOMPARE(actual, topToBottom);
}

void Form1Layout::captionsColoursFonts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("back");
    QTest::addColumn<uint>("fore");
    QTest::addColumn<double>("points"); // 0: the window's default font
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("centred");

    QTest::newRow("Label1") << "Accueil" << 33023u << 16777215u << 13.5 << false << true;
    QTest::newRow("Label6") << "Status" << 3158064u << 16777215u << 13.5 << false << true;
    QTest::newRow("Label2") << "News" << 3158064u << 16777215u << 13.5 << false << true;
    QTest::newRow("Label3") << "Jouer" << 33023u << 16777215u << 22.5 << true << true;
    QTest::newRow("Label5") << "Site" << 33023u << 16777215u << 18.0 << false << true;
    QTest::newRow("Label7")
        << "Si vous ne voyez pas le status du serveur, installez Internet Explorer ou allez sur"
        << 4210752u << 16777215u << 0.0 << false << false;
    // Label8's caption is the hosting address from AppConfig, shown in a fore colour that differs
    // from the labels beside it.
    QTest::newRow("Label8") << QString::fromUtf8(app::HostingProviderURL) << 4210752u << 16776960u
                            << 0.0 << false << false;
    QTest::newRow("Label9") << "puis attendez un peu et quittez la page." << 4210752u << 16777215u
                            << 0.0 << false << false;
}

void Form1Layout::captionsColoursFonts()
{
    QFETCH(QString, text);
    QFETCH(uint, back);
    QFETCH(uint, fore);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, centred);

    Form1 form;
    auto *l = label(form, QTest::currentDataTag());
    QCOMPARE(l->text(), text);
    QCOMPARE(l->backColor(), back);
    QCOMPARE(l->foreColor(), fore);
    // Checking the palette as well as backColor and foreColor shows that the colours reach what
    // gets painted, not only the stored values.
    QCOMPARE(l->palette().color(QPalette::Window), platform::toQColor(back));
    QCOMPARE(l->palette().color(QPalette::WindowText), platform::toQColor(fore));
    QCOMPARE(l->font().family(), QStringLiteral("MS Sans Serif"));
    // Where "MS Sans Serif" is missing, the face the layout is measured for
    // stands in, never whatever else happens to be installed.
    if (!QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).exactMatch())
        QCOMPARE(QFontInfo(l->font()).family(), QStringLiteral("Liberation Sans"));
    // A 0 in the data means the label keeps the form's own point size.
    QCOMPARE(l->font().pointSizeF(), points > 0 ? points : form.font().pointSizeF());
    QCOMPARE(l->font().bold(), bold);
    // Only the horizontal centring flag is checked, so vertical alignment is left free.
    QCOMPARE(bool(l->alignment() & Qt::AlignHCenter), centred);
    QCOMPARE(l->frameShape(), QFrame::NoFrame);
}

void Form1Layout::captionsFitTheirLabels()
{
    Form1 form;
    // Covers every FormLabel on the form, including those with no row above. Each text is measured
    // as one line in the label's own font, and a failure names the label and both widths.
    for (auto *l : form.findChildren<platform::FormLabel *>()) {
        const int needed = QFontMetrics(l->font()).horizontalAdvance(l->text());
        QVERIFY2(needed <= l->width(), qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                                      .arg(l->objectName())
                                                      .arg(needed)
                                                      .arg(l->width())));
    }
}

void Form1Layout::tabOrder()
{
    // The labels that act take the focus from the Tab key only (a click acts
    // without leaving a focus frame behind); the other labels and the frames
    // take none. The tabs come first, left to right, then each page's own
    // controls from top to bottom.
    Form1 form;
    const QStringList acting{"Label1", "Label6", "Label2", "Label3", "Label5", "Label8"};
    for (auto *l : form.findChildren<platform::FormLabel *>())
        QCOMPARE(l->focusPolicy(), acting.contains(l->objectName()) ? Qt::TabFocus : Qt::NoFocus);
    for (auto *f : form.findChildren<platform::FormFrame *>())
        QCOMPARE(f->focusPolicy(), Qt::NoFocus);

    const QStringList focusable = acting + QStringList{"Text1", "WebBrowser1"};
    QStringList order;
    QWidget *first = label(form, "Label1");
    QWidget *w = first;
    // The focus chain loops back on itself. The walk stops on returning to Label1, and the
    // 200-step limit ends it if it never returns.
    for (int steps = 0; steps < 200; ++steps) {
        // Only focusable names are recorded, each one once, so other widgets in the chain are
        // passed over.
        if (focusable.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
        if (w == first)
            break;
    }
    // Label8 sits on the third page below the browser, so it comes after WebBrowser1.
    QCOMPARE(order, (QStringList{"Label1", "Label6", "Label2", "Label3", "Label5", "Text1",
                                 "WebBrowser1", "Label8"}));
}

void Form1Layout::startState()
{
    Form1 form;
    // Visibility only means something once the form is shown, so the checks wait until the window
    // is exposed.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QVERIFY(frame(form, "Frame1")->isVisible());
    QVERIFY(!frame(form, "Frame2")->isVisible());
    QVERIFY(!frame(form, "Frame3")->isVisible());
    QVERIFY(!label(form, "Label4")->isVisible());
    QCOMPARE(label(form, "Label4")->text(), QString());

    auto *text1 = control<platform::FormTextBox>(form, "Text1");
    // The same "Loading..\r\n" that the news cache tests round-trip as their offline row.
    QCOMPARE(text1->text(), QStringLiteral("Loading..\r\n"));
    QVERIFY(text1->isReadOnly());
    QCOMPARE(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text1->backColor(), 4210752u);
    QCOMPARE(text1->foreColor(), 16777215u);
    QCOMPARE(text1->font().pointSizeF(), 12.0);
    QVERIFY(text1->font().bold());

    QVERIFY(!timer1(form)->isEnabled());
    QCOMPARE(timer1(form)->interval(), 500);

    for (const char *name : {"Frame1", "Frame2", "Frame3"}) {
        QCOMPARE(frame(form, name)->backColor(), 4210752u);
        QCOMPARE(frame(form, name)->foreColor(), 16777215u);
    }
    QCOMPARE(frame(form, "Shape1")->backColor(), 3158064u);
    QCOMPARE(frame(form, "Shape2")->backColor(), 16777215u);
    QCOMPARE(frame(form, "Shape3")->backColor(), 16777215u);

    auto *image = control<QLabel>(form, "Image1");
    QVERIFY(image->hasScaledContents());
    // The image's own 610 by 161 pixels are drawn scaled into the label's 417 by 113 pixels (6255
    // by 1695 twips).
    QCOMPARE(image->pixmap().size(), QSize(610, 161));

    auto *web = control<platform::DeferredWebView>(form, "WebBrowser1");
    QVERIFY(web->url().isEmpty());

    // The six labels that act show a pointing hand; they are the same six that take focus from
    // Tab.
    for (const char *name : {"Label1", "Label2", "Label3", "Label5", "Label6", "Label8"})
        QCOMPARE(label(form, name)->cursor().shape(), Qt::PointingHandCursor);
}

void Form1Layout::windowIsFixedAndTitled()
{
    Form1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("TOLVERN Sandbox Launcher"));
    QCOMPARE(form.size(), QSize(10770 / TwipsPerPixel, 5700 / TwipsPerPixel));
    // Minimum and maximum both equal the size of 718 by 380 pixels, so the window cannot be
    // resized.
    QCOMPARE(form.minimumSize(), form.size());
    QCOMPARE(form.maximumSize(), form.size());
    QCOMPARE(form.backColor(), 4210752u);
}

void Form1Layout::iconComesRightAfterTheFirstFrame()
{
    Form1 form;
    // The icon stays empty until the form has been shown and exposed. It is set after that, and
    // the wait below allows up to 5000 ms for it.
    QVERIFY(form.windowIcon().availableSizes().isEmpty());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A drawing for each size that title bars, task switchers and docks ask for.
    QTRY_VERIFY_WITH_TIMEOUT(!form.windowIcon().availableSizes().isEmpty(), 5000);
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(iconSizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
}

// The launcher's own application object, so fonts resolve as they do for users.
int main(int argc, char *argv[])
{
    // The application is created by hand, instead of by a QTest main macro, and qExec then runs
    // the tests under it.
    platform::Application application(argc, argv);
    Form1Layout test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_form1_layout.moc"
