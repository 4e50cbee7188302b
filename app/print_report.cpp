#include "app/print_report.h"

#include "app/main_captions.h"
#include "base/file_io.h"
#include "document/stored_frequency.h"
#include "settings/option_settings.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace zt {
namespace {

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

class Html {
public:
    explicit Html(Language language) : m_lang(language) {}

    void heading(const std::string& text) { m_out += "<h2>" + escape(text) + "</h2>\n"; }
    void tableStart(const std::vector<std::string>& headers) {
        m_out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n";
        if (headers.empty()) return;
        m_out += "<tr>";
        for (const auto& h : headers) m_out += "<th>" + escape(h) + "</th>";
        m_out += "</tr>\n";
    }
    void row(const std::vector<std::string>& cells) {
        m_out += "<tr>";
        for (const auto& c : cells) m_out += "<td>" + escape(c) + "</td>";
        m_out += "</tr>\n";
    }
    void tableEnd() { m_out += "</table>\n"; }
    void raw(const std::string& html) { m_out += html; }
    std::string text(ReportCaption id) const { return reportText(id, m_lang); }
    std::string onOff(std::int16_t value) const { return text(value ? ReportCaption::On : ReportCaption::Off); }
    const std::string& str() const { return m_out; }

private:
    Language m_lang;
    std::string m_out;
};

void channelSection(Html& html, const RadioDocument& doc, int group, ChannelRange range) {
    const char letter = static_cast<char>('A' + group);
    html.heading(html.text(ReportCaption::ChannelSection) + " " + letter + "  (" + std::to_string(range.start) +
                 " -- " + std::to_string(range.end) + ")");
    std::vector<const ChannelRecord*> rows;
    const int count = std::clamp<int>(doc.GroupChannelCount[group], 0, kChannelsPerGroup);
    for (int s = 1; s <= count; ++s) {
        const ChannelRecord& c = doc.slot(group, s);
        if (c.ChannelNumber >= range.start && c.ChannelNumber <= range.end) rows.push_back(&c);
    }
    std::sort(rows.begin(), rows.end(),
              [](const ChannelRecord* a, const ChannelRecord* b) { return a->ChannelNumber < b->ChannelNumber; });
    using R = ReportCaption;
    html.tableStart({html.text(R::ChannelNumber), html.text(R::RxFrequency), html.text(R::TxFrequency),
                     html.text(R::Scan), html.text(R::Busy), html.text(R::Echo), html.text(R::HiCut),
                     html.text(R::Plus10kHz), html.text(R::NbAnl), html.text(R::Rb)});
    for (const ChannelRecord* c : rows) {
        html.row({std::to_string(c->ChannelNumber), frequencyForReport(c->RxFrequency.text()),
                  frequencyForReport(c->TxFrequency.text()), html.onOff(c->Scan), html.onOff(c->Busy),
                  html.onOff(c->Echo), html.onOff(c->HiCut), html.onOff(c->Plus10kHz), html.onOff(c->NbAnl),
                  html.onOff(c->Rb)});
    }
    html.tableEnd();
}

void optionsSection(Html& html, const RadioDocument& doc, Language language) {
    html.heading(html.text(ReportCaption::OptionsSection));
    // Each option with its caption and the text its window shows for it.
    html.tableStart({});
    for (const auto& [caption, shown] : optionReport(doc, language)) html.row({caption, shown});
    html.tableEnd();
}

void localSection(Html& html, const RadioDocument& doc) {
    html.heading(html.text(ReportCaption::LocalInfoSection));
    html.tableStart({});
    html.row({html.text(ReportCaption::Line1), doc.LocalInformation.Line1.text()});
    html.row({html.text(ReportCaption::Line2), doc.LocalInformation.Line2.text()});
    html.tableEnd();
}

void embeddedSection(Html& html, const RmgRecord& m) {
    using R = ReportCaption;
    html.heading(html.text(R::EmbeddedSection));
    html.tableStart({});
    const std::vector<std::pair<R, std::string>> rows = {
        {R::AreaCode, m.AreaCode},
        {R::SerialNumber, m.SerialNumber.text()},
        {R::ProductionDate, m.ProductionDate.text()},
        {R::MaintenanceDate, m.MaintenanceDate.text()},
        {R::MaintenanceReason, m.MaintenanceReason.text()},
        {R::FirmwareVersion, m.FirmwareVersion},
        {R::ManufactureCode, m.ManufactureCode.text()},
        {R::UserCode, m.UserCode.text()},
        {R::DealerCode, m.DealerCode.text()},
        {R::StockDate, m.StockDate.text()},
        {R::SellDate, m.SellDate.text()},
        {R::Seller, m.Seller.text()},
        {R::RadioType, m.RadioType},
    };
    for (const auto& [label, value] : rows) html.row({html.text(label), value});
    html.tableEnd();
}

} // namespace

bool PrintSelection::anySelected() const {
    return std::any_of(groups.begin(), groups.end(), [](bool g) { return g; }) || options || localInformation ||
           embeddedMessage;
}

int PrintSelection::firstBadRange() const {
    for (int g = 0; g < kGroupCount; ++g)
        if (groups[g] && !ranges[g].valid()) return g;
    return -1;
}

std::string frequencyForReport(const std::string& stored) {
    // Only a complete field of eight digits is printed.
    if (stored.size() != 8 || !std::all_of(stored.begin(), stored.end(), [](unsigned char c) { return std::isdigit(c); }))
        return "";
    return formatMegahertz(StoredFrequency::read(stored).hz);
}

std::string buildReportHtml(const Session& session, const PrintSelection& selection, const RmgRecord* message,
                            Language language) {
    Html html(language);
    html.raw("<html><head><meta charset=\"utf-8\"><style>td, th { white-space: nowrap; }</style></head><body>\n");
    html.raw("<h1>" + escape(html.text(ReportCaption::Title)) + "</h1>\n");
    html.raw("<p>" + escape(html.text(ReportCaption::FileNameLabel)) + ": " + escape(fileNameOf(pathText(session.ws.filePath))) +
             "<br>" + escape(statusModelText(session.ws.band)) + "</p>\n");
    for (int g = 0; g < kGroupCount; ++g)
        if (selection.groups[g]) channelSection(html, session.ws.doc, g, selection.ranges[g]);
    if (selection.options) optionsSection(html, session.ws.doc, language);
    if (selection.localInformation) localSection(html, session.ws.doc);
    if (selection.embeddedMessage && message && message->valid) embeddedSection(html, *message);
    html.raw("</body></html>\n");
    return html.str();
}

} // namespace zt
