#include "Form1.h"
#include "ui_Form1.h"

#include "AfterFirstFrame.h"
#include "AppConfig.h"
#include "Application.h"
#include "StartupCache.h"
#include "TabColours.h"

#ifdef LAUNCHER_SERVER_QUERY
#include "FormLabel.h"
#include "ServerLine.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <system_error>

Form1::Form1(QWidget *parent)
    : platform::FormWindow(parent), ui(std::make_unique<Ui::Form1>()), Timer1(this)
{
    // The pictures are compiled into this library; a static library's
    // resources must be registered by hand.
    Q_INIT_RESOURCE(launcher);
    ui->setupUi(this);
    // Each size of the icon is drawn for its size, so the title bar and the
    // task switcher each get a sharp one. Decoding the seven pictures takes
    // a few milliseconds that the first frame does not need: the window
    // manager takes the icon a moment after the window.
    afterFirstFrame(*this, [this] { setWindowIcon(launcherIcon()); });
    // The provider's address is a build setting, so the form description
    // cannot carry it.
    ui->Label8->setText(QString::fromUtf8(app::HostingProviderURL));

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    // What the blink shows, told to screen readers: the News tab says that
    // new news is waiting for as long as it blinks.
    connect(&Timer1, &platform::FormTimer::enabledChanged, ui->Label2, [this](bool blinking) {
        ui->Label2->setAccessibleDescription(blinking ? QStringLiteral("Nouvelles non lues")
                                                      : QString());
    });
}

Form1::~Form1() = default;

QIcon Form1::launcherIcon()
{
    // The files are named after their size.
    QIcon icon;
    for (const QFileInfo &file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) {
        const int side = file.baseName().toInt();
        icon.addFile(file.filePath(), QSize(side, side));
    }
    return icon;
}

void Form1::loadAndShow(StartupNetwork &network)
{
    const std::optional<NewsToCache> news = Form_Load(network);
    platform::showCentred(*this);
    // Flushing the file and its folder to the disk can take long on a busy
    // disk; the player need not wait for it.
    const cache::NewsCache newsCache;
    // Without a folder the start has already said the cache is off.
    if (!news || !newsCache.HasFolder())
        return;
    try {
        cacheWrite_ = std::async(std::launch::async,
                                 [newsCache, news = *news] { writeNewsCache(newsCache, news); });
    } catch (const std::system_error &) {
        // No thread to spare: written here, then.
        writeNewsCache(newsCache, *news);
    }
}

#ifdef LAUNCHER_SERVER_QUERY
void Form1::watchGameServer(const QString &address, quint16 port, PollInterval interval)
{
    fitServerLine(*new ServerLine(*this, *ui->Frame1, *ui->WebBrowser1, QHostAddress(address), port,
                                  std::move(interval)));
}

void Form1::watchPublishedStatus(const QString &statusUrl, const QString &caFile,
                                 PollInterval interval)
{
    fitServerLine(*new ServerLine(*this, *ui->Frame1, *ui->WebBrowser1, statusUrl,
                                  caFile.isEmpty() ? QString::fromUtf8(app::CaFile) : caFile,
                                  std::move(interval)));
}

bool Form1::notificationStillConnecting() const
{
    return serverLine_ && serverLine_->alert().stillConnecting();
}

void Form1::fitServerLine(ServerLine &line)
{
    serverLine_ = &line;
    // After "Site": "Jouer" stays where the Tab key always found it,
    // whether the server has room or not.
    QWidget::setTabOrder(ui->Label5, &line.offer());
    // The same as a press of "Jouer", checks and warnings included.
    line.alert().setPlay([this] { ui->Label3->click(); });
}
#endif

void Form1::Label1_Click()
{
    ui->Label1->setBackColor(TabSelectedColor);
    ui->Label2->setBackColor(TabIdleColor);
    ui->Label6->setBackColor(TabIdleColor);
    ui->Frame3->setVisible(false);
    ui->Frame2->setVisible(false);
    ui->Frame1->setVisible(true);
}

void Form1::Label2_Click()
{
    Timer1.setEnabled(false);
    ui->Label2->setBackColor(TabSelectedColor);
    ui->Label1->setBackColor(TabIdleColor);
    ui->Label6->setBackColor(TabIdleColor);
    ui->Frame1->setVisible(false);
    ui->Frame3->setVisible(false);
    ui->Frame2->setVisible(true);
}

void Form1::Label6_Click()
{
    ui->Label6->setBackColor(TabSelectedColor);
    ui->Label2->setBackColor(TabIdleColor);
    ui->Label1->setBackColor(TabIdleColor);
    ui->Frame1->setVisible(false);
    ui->Frame2->setVisible(false);
    ui->Frame3->setVisible(true);
}

void Form1::Timer1_Timer()
{
    const uint colour = ui->Label2->backColor();
    if (colour == TabIdleColor)
        ui->Label2->setBackColor(BlinkColor);
    else if (colour == BlinkColor)
        ui->Label2->setBackColor(TabIdleColor);
}
