#include "help/theoryform.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "help/webbrowser.h"
#include "model/messagebundle.h"
#include "platform/gui/windows.h"
#include "platform/programdir.h"
#include "services/services.h"

namespace {
constexpr int CLIENT_WIDTH = 898;
constexpr int CLIENT_HEIGHT = 698;
constexpr int BUTTON_BAR_HEIGHT = 35;
} // namespace

TTheoryForm::TTheoryForm(QWidget* owner, TBaseService* service)
    : QWidget(nullptr, Qt::Window),
      service(service),
      owner(owner)
{
    // Read beside the chooser, which disables the main window, and beside the
    // modal dialogs whose Help buttons open it, which come forward over it
    // when clicked.
    KeepAboveOwnerBesideDialogs(this, owner);
    setObjectName("TheoryForm");
    setWindowTitle("Manual");
    resize(CLIENT_WIDTH, CLIENT_HEIGHT);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    contentsBtn = new QPushButton("Table of Contents", Panel1);
    contentsBtn->setObjectName("contentsBtn");
    contentsBtn->setGeometry(5, 5, 105, 25);
    backBtn = new QPushButton("<< Back", Panel1);
    backBtn->setObjectName("backBtn");
    backBtn->setGeometry(110, 5, 75, 25);
    forwardBtn = new QPushButton("Forward >>", Panel1);
    forwardBtn->setObjectName("forwardBtn");
    forwardBtn->setGeometry(185, 5, 75, 25);
    connect(contentsBtn, &QPushButton::clicked, this, [this] { contentsBtnClick(); });
    connect(backBtn, &QPushButton::clicked, this, [this] { backBtnClick(); });
    connect(forwardBtn, &QPushButton::clicked, this, [this] { forwardBtnClick(); });

    webBrowser = new TWebBrowser(this);
    webBrowser->setObjectName("webBrowser");

    // The button bar on top, the browser in the rest of the client area.
    Panel1->setFixedHeight(BUTTON_BAR_HEIGHT);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(webBrowser);
}

void TTheoryForm::ShowPage(std::string page, QWidget* asking)
{
    QWidget* asker = asking != nullptr ? asking->window() : owner.data();
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    Navigate(page);
    Place(asker);
    // Hidden and shown again, which brings the window to the front; on top of
    // the others while the chooser that asked shows, which stays on top.
    hide();
    onTop.Follow(asker);
    show();
    raise();
    activateWindow();
}

void TTheoryForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        onTop.FollowAnyOnTop();
    QWidget::changeEvent(event);
}

void TTheoryForm::Place(QWidget* asking)
{
    if (placed && (asking == placedBeside || asking == nullptr || !frameGeometry().intersects(asking->frameGeometry())))
        return;
    PlaceBeside(this, asking);
    placed = true;
    placedBeside = asking;
}

void TTheoryForm::contentsBtnClick()
{
    Navigate(service->GetMessageBundle()->GetText("table_of_contents"));
}

void TTheoryForm::backBtnClick()
{
    webBrowser->GoBack();
}

void TTheoryForm::forwardBtnClick()
{
    webBrowser->GoForward();
}

void TTheoryForm::Navigate(const std::string& page)
{
    webBrowser->Navigate(GetProgramDir() + MANUAL_FOLDER + page);
}
