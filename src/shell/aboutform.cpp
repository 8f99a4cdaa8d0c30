/*
 * Lays out a fixed 171 by 144 dialog by hand: four centred labels above an Ok button that accepts
 * it. Two of the texts come from the message bundle, the others are literals. The lowest label
 * acts as a link: the dialog filters that label's events and turns a left-button release into the
 * open-web-site command, so the actions object must stay valid while the box can be clicked.
 */
#include "shell/aboutform.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "forms/formlook.h"
#include "model/messagebundle.h"
#include "services/services.h"

namespace {

constexpr int CLIENT_WIDTH = 171;
constexpr int CLIENT_HEIGHT = 144;

// A label in its own size, centred; a text wider than the form gets a
// smaller face.
QLabel* MakeCentredLabel(QWidget* parent, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    // The limit of 163 leaves 4 pixels on either side. The move then centres the final width: a
    // label 101 wide starts at x = 35.
    PlaceLabel(label, 4, top, CLIENT_WIDTH - 8);
    label->move((CLIENT_WIDTH - label->width()) / 2, top);
    return label;
}

} // namespace

TAbout::TAbout(QWidget* owner, TBaseActionInterface* actions, TBaseService* service) : QDialog(owner), actions(actions)
{
    SetUpFixedDialog(this, owner, CLIENT_WIDTH, CLIENT_HEIGHT, "About");
    SetFaceColor(this);
    const TMessageBundle* bundle = service->GetMessageBundle();
    // Cut on a local copy: "Abc - " becomes "Abc", and a text without the separator is shown
    // whole.
    std::string name = bundle->GetText("program name");
    // The caption's prefix without its closing dash.
    if (const auto end = name.find(" - "); end != std::string::npos)
        name.resize(end);
    Label1 = MakeCentredLabel(this, QString::fromStdString(name), 12);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // Bold changes the text's width, so the size and the centring are worked out again.
    Label1->adjustSize();
    Label1->move((CLIENT_WIDTH - Label1->width()) / 2, Label1->y());
    Label2 = MakeCentredLabel(this, "by the Morvane team", 38);
    Label2->setObjectName("Label2");
    Label3 = MakeCentredLabel(this, "Questions and news:", 58);
    Label3->setObjectName("Label3");
    Label5 = MakeCentredLabel(this, QString::fromStdString(bundle->GetText("site url")), 76);
    Label5->setObjectName("Label5");
    QFont link = Label5->font();
    link.setUnderline(true);
    Label5->setFont(link);
    Label5->adjustSize();
    Label5->move((CLIENT_WIDTH - Label5->width()) / 2, Label5->y());
    QPalette blue = Label5->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label5->setPalette(blue);
    Label5->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are caught here.
    Label5->installEventFilter(this);
    okButton = new QPushButton("Ok", this);
    okButton->setObjectName("okButton");
    okButton->setGeometry((CLIENT_WIDTH - 75) / 2, 108, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAbout::~TAbout() = default;

void TAbout::Label5Click()
{
    actions->OpenWebSite();
}

bool TAbout::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast holds only for mouse events. Returning true keeps
    // the release from the label itself.
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label5Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
