/*
 * Turns contact records into one HTML page whose script computes the figures, draws the charts and
 * fills the table in the browser. ReportDataEntry makes each contact an object in the callData
 * array, with its texts escaped by ScriptStringText and its link made by RecordingLink.
 * PageBeforeData and PageAfterData supply the fixed text around that array and must be used as a
 * pair. ReportPage returns the page as pieces in memory, while WriteHtmlReport sends the same
 * parts to a file in portions.
 */
#include "dialer/app/call_report.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dialer/app/campaign_export.h"
#include "dialer/foundation/contact_list.h"
#include "dialer/foundation/replacing_file.h"
#include "dialer/foundation/utf16_file.h"

namespace dialer {

using namespace ::foundation;

using foundation::ContactRecord;

namespace {

// The class names are shared with the markup in PageBeforeData and with kScript, which builds some
// at run time: a status such as Answering Machine gets the class status-machine. A name changed in
// one place alone loses its styling without any error.
constexpr const char* kStyle =
    "<style>"
    "*{box-sizing:border-box;margin:0;padding:0;}"
    "body{font-family:'Segoe UI',Tahoma,Geneva,Verdana,sans-serif;"
    "background:linear-gradient(135deg,#667eea 0%,#764ba2 100%);min-height:100vh;padding:20px;"
    "color:#2d3748;}"
    ".container{max-width:1400px;margin:0 auto;}"
    ".header,.stat-card,.chart-card,.table-section{background:rgba(255,255,255,0.95);"
    "border-radius:16px;box-shadow:0 10px 30px rgba(0,0,0,0.15);}"
    ".header{padding:24px 30px;margin-bottom:24px;}"
    ".header h1{font-size:28px;color:#4a5568;}"
    ".subtitle{margin-top:6px;color:#718096;}"
    ".stats-grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(200px,1fr));gap:20px;"
    "margin-bottom:24px;}"
    ".stat-card{padding:20px;display:flex;align-items:center;gap:16px;}"
    ".icon{width:48px;height:48px;border-radius:12px;display:flex;align-items:center;"
    "justify-content:center;color:#fff;font-size:22px;font-weight:bold;}"
    ".icon.blue{background:#4299e1;}.icon.green{background:#48bb78;}"
    ".icon.red{background:#f56565;}.icon.orange{background:#ed8936;}"
    ".stat-value{font-size:26px;font-weight:bold;}.stat-label{color:#718096;}"
    ".charts-section{display:grid;grid-template-columns:repeat(auto-fit,minmax(450px,1fr));"
    "gap:20px;margin-bottom:24px;}"
    "@media (max-width:768px){.charts-section{grid-template-columns:1fr;}}"
    ".chart-card{padding:20px;}.chart-card h3,.table-section h3{margin-bottom:12px;color:#4a5568;}"
    ".chart-svg{width:100%;height:280px;}"
    ".pie-container{display:flex;align-items:center;gap:20px;}"
    ".pie-svg{width:200px;height:200px;flex:none;}"
    ".bar{transition:opacity .2s;}.bar:hover{opacity:.8;}"
    ".bar-label,.axis-label{font-size:10px;fill:#4a5568;}"
    ".bar-value{font-size:11px;font-weight:bold;fill:#2d3748;}"
    ".chart-title{font-size:11px;fill:#718096;}"
    ".pie-label{font-size:22px;font-weight:bold;fill:#2d3748;}"
    ".pie-value{font-size:11px;fill:#718096;}"
    ".legend-item{display:flex;align-items:center;gap:8px;margin:4px 0;font-size:13px;}"
    ".legend-color{width:14px;height:14px;border-radius:3px;flex:none;}"
    ".table-section{padding:20px;overflow-x:auto;}"
    "table{width:100%;border-collapse:collapse;font-size:13px;}"
    "thead{background:linear-gradient(135deg,#667eea 0%,#764ba2 100%);color:#fff;}"
    "th,td{padding:8px 10px;text-align:left;}"
    "tr.sep{background:#ebf8ff;}tr.has-recording{background:#c6f6d5;}"
    "tr.no-recording{background:#fed7d7;}"
    ".status{padding:3px 8px;border-radius:10px;font-size:12px;white-space:nowrap;}"
    ".status-success{background:#c6f6d5;color:#22543d;}"
    ".status-terminated{background:#feebc8;color:#744210;}"
    ".status-machine{background:#bee3f8;color:#2a4365;}"
    ".status-percent{background:#e9d8fd;color:#44337a;}"
    "a.play{color:#3182ce;}"
    "</style>";

// The statistics and drawing. Written on one line with the rest of the page, so every statement
// ends with a semicolon or a brace. Cells and labels are filled with textContent, never as markup.
constexpr const char* kScript =
    "const statusConfig={"
    "'Call Succeeded':{label:'Call Succeeded',color:'#38a169',category:'answered'},"
    "'Answering Machine':{label:'Answering Machine',color:'#3182ce',category:'answermachie'},"
    "'Call Transfered':{label:'Call Transfered',color:'#dd6b20',category:'transfer'},"
    "'Call Distributed':{label:'Call Distributed',color:'#f53e3f',category:'distribute'},"
    "'Call Failed':{label:'Call Failed',color:'#e53e3e',category:'missed'},"
    "'Not Dialed':{label:'Not Dialed',color:'#42eab5ff',category:'notdailed'}};"
    "const SVG='http://www.w3.org/2000/svg';"
    "function configOf(key){"
    "if(Object.prototype.hasOwnProperty.call(statusConfig,key)){return statusConfig[key];}"
    "return {label:key,color:'#805ad5',category:'other'};}"
    "function getNormalizedStatus(s){s=s||'';"
    "if(s.includes('Call Succeeded')){return 'Call Succeeded';}"
    "if(s.includes('Answering Machine')){return 'Answering Machine';}"
    "if(s.includes('Transfer Successed')){return 'Call Transfered';}"
    "if(s.includes('Distribute Successed')){return 'Call Distributed';}"
    "if(s.includes('Call Failed')){return 'Call Failed';}"
    "if(s.length>0){return 'Call Failed';}"
    "return 'Not Dialed';}"
    "function parseDuration(d){if(!d||d==='-'){return 0;}"
    "const p=String(d).split(':');let h=0,m=0,s=0;"
    "if(p.length===3){h=parseInt(p[0],10)||0;m=parseInt(p[1],10)||0;s=parseInt(p[2],10)||0;}"
    "else if(p.length===2){m=parseInt(p[0],10)||0;s=parseInt(p[1],10)||0;}"
    "else{s=parseInt(p[0],10)||0;}"
    "return h*3600+m*60+s;}"
    "function analyzeData(data){"
    "const r={total:data.length,totalDuration:0,counts:{},order:[],answered:0,transfer:0,"
    "distribute:0,answermachie:0,missed:0};"
    "for(const e of data){r.totalDuration+=parseDuration(e.duration);"
    "const k=getNormalizedStatus(e.status);"
    "if(!(k in r.counts)){r.counts[k]=0;r.order.push(k);}r.counts[k]++;"
    "const c=configOf(k).category;"
    "if(c==='answered'||c==='transfer'||c==='distribute'||c==='answermachie'){r.answered++;}"
    "if(c==='transfer'){r.transfer++;}if(c==='distribute'){r.distribute++;}"
    "if(c==='answermachie'){r.answermachie++;}if(c==='missed'){r.missed++;}}"
    "return r;}"
    "function formatDuration(t){"
    "if(t<60){return Math.round(t)+'s';}"
    "if(t<3600){const mins=Math.floor(t/60);const secs=Math.round(t%60);"
    "return `${mins}m ${secs}s`;}"
    "const hours=Math.floor(t/3600);const mins=Math.floor((t%3600)/60);"
    "const secs=Math.round(t%60);return `${hours}h ${mins}m ${secs}s`;}"
    "function el(tag,cls,text){const e=document.createElement(tag);"
    "if(cls){e.className=cls;}if(text!==undefined){e.textContent=String(text);}return e;}"
    "function svg(tag,attrs,text){const e=document.createElementNS(SVG,tag);"
    "for(const k in attrs){e.setAttribute(k,attrs[k]);}"
    "if(text!==undefined){e.textContent=String(text);}return e;}"
    "function renderStats(r){const g=document.getElementById('stats-grid');"
    "const cards=[[r.total,'Total Calls','blue','#'],[r.answered,'Answered','green','\\u2713'],"
    "[r.missed,'Failed','red','\\u2717'],[formatDuration(r.totalDuration),'Total Duration',"
    "'orange','\\u03A3']];"
    "for(const c of cards){const card=el('div','stat-card');card.appendChild(el('div','icon '+c[2],"
    "c[3]));const b=el('div');b.appendChild(el('div','stat-value',c[0]));"
    "b.appendChild(el('div','stat-label',c[1]));card.appendChild(b);g.appendChild(card);}}"
    "function renderBarChart(r){const s=document.getElementById('bar-chart');"
    "const max=Math.max(1,...r.order.map(k=>r.counts[k]));const unit=200/max;"
    "s.appendChild(svg('line',{x1:50,y1:20,x2:50,y2:220,stroke:'#a0aec0'}));"
    "s.appendChild(svg('line',{x1:50,y1:220,x2:380,y2:220,stroke:'#a0aec0'}));"
    "s.appendChild(svg('text',{x:45,y:225,'text-anchor':'end','class':'axis-label'},'0'));"
    "s.appendChild(svg('text',{x:15,y:120,'text-anchor':'middle','class':'chart-title',"
    "transform:'rotate(-90 15 120)'},'Call Count'));"
    "r.order.forEach((k,i)=>{const cfg=configOf(k);const n=r.counts[k];const h=n*unit;"
    "const x=80+i*(50+30);"
    "s.appendChild(svg('rect',{x:x,y:220-h,width:50,height:h,rx:6,fill:cfg.color,'class':'bar'}));"
    "s.appendChild(svg('text',{x:x+25,y:220-h-10,'text-anchor':'middle','class':'bar-value'},n));"
    "const w=cfg.label.split(' ');"
    "if(w.length>1){s.appendChild(svg('text',{x:x+25,y:240,'text-anchor':'middle',"
    "'class':'bar-label'},w[0]));s.appendChild(svg('text',{x:x+25,y:254,'text-anchor':'middle',"
    "'class':'bar-label'},w.slice(1).join(' ')));}"
    "else{s.appendChild(svg('text',{x:x+25,y:240,'text-anchor':'middle','class':'bar-label'},"
    "cfg.label));}});}"
    "function renderPieChart(r){const s=document.getElementById('pie-chart');"
    "const legend=document.getElementById('pie-legend');const cx=100,cy=100,R=70,r0=55;"
    "let a=-Math.PI/2;"
    "for(const k of r.order){const cfg=configOf(k);const n=r.counts[k];const share=n/r.total;"
    "if(share>=1){s.appendChild(svg('circle',{cx:cx,cy:cy,r:(R+r0)/2,fill:'none',"
    "stroke:cfg.color,'stroke-width':R-r0}));}"
    "else{const b=a+share*2*Math.PI;const large=share>0.5?1:0;"
    "const p=[cx+R*Math.cos(a),cy+R*Math.sin(a),cx+R*Math.cos(b),cy+R*Math.sin(b),"
    "cx+r0*Math.cos(b),cy+r0*Math.sin(b),cx+r0*Math.cos(a),cy+r0*Math.sin(a)];"
    "s.appendChild(svg('path',{d:`M ${p[0]} ${p[1]} A ${R} ${R} 0 ${large} 1 ${p[2]} ${p[3]} `+"
    "`L ${p[4]} ${p[5]} A ${r0} ${r0} 0 ${large} 0 ${p[6]} ${p[7]} Z`,fill:cfg.color}));a=b;}"
    "const item=el('div','legend-item');const sw=el('span','legend-color');"
    "sw.style.background=cfg.color;item.appendChild(sw);"
    "item.appendChild(el('span','',n+' ('+(share*100).toFixed(1)+'%) '+cfg.label));"
    "legend.appendChild(item);}"
    "s.appendChild(svg('text',{x:cx,y:cy+4,'text-anchor':'middle','class':'pie-label'},r.total));"
    "s.appendChild(svg('text',{x:cx,y:cy+20,'text-anchor':'middle','class':'pie-value'},"
    "'Total'));}"
    "function getStatusClass(s){s=s||'';if(s.includes('Call Succeeded')){return 'success';}"
    "if(s.includes('Call Failed')||s.includes('Terminated')){return 'terminated';}"
    "if(s.includes('Machine')){return 'machine';}return 'percent';}"
    "function dateAndTime(d){const w=String(d||'').trim().split(/\\s+/).filter(x=>x.length);"
    "if(w.length<2){return w.join(' ');}return w.slice(1).join(' ')+' '+w[0];}"
    "function renderTable(data){const body=document.getElementById('table-body');"
    "data.forEach((e,i)=>{const tr=el('tr',i%2===1?'sep':'');"
    "for(const v of [e.id,e.fname,e.lname,e.phone,e.notes,dateAndTime(e.datetime),e.duration]){"
    "tr.appendChild(el('td','',v));}"
    "const st=el('td');if(e.status){st.appendChild(el('span','status status-'+"
    "getStatusClass(e.status),e.status));}tr.appendChild(st);const au=el('td');"
    "if(e.recording){const a=el('a','play','Play');a.href=e.recording;a.target='_blank';"
    "a.rel='noopener';au.appendChild(a);}else{au.textContent='-';}"
    "tr.appendChild(au);body.appendChild(tr);});}"
    "function init(){const r=analyzeData(callData);"
    "if(callData.length>0){const t=callData.map(e=>new Date(dateAndTime(e.datetime)).getTime())"
    ".filter(x=>!isNaN(x));"
    "if(t.length>0){const f=x=>new Date(x).toLocaleDateString('en-US');"
    "document.getElementById('data-range').textContent=f(Math.min(...t))+' - '+"
    "f(Math.max(...t));}}"
    "renderStats(r);renderBarChart(r);renderPieChart(r);renderTable(callData);}";

void AppendUnicodeEscape(std::string& out, unsigned code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
  out += buffer;
}

}  // namespace

// Gives the inside of a double-quoted script string; the caller adds the quotes. Bytes from 0x80
// up pass unchanged, so UTF-8 text survives, except for the two line separators handled below.
std::string ScriptStringText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      // An unescaped quote would end the string early, and a lone backslash would change the
      // meaning of the character after it.
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // The HTML parser looks for a closing script tag even inside script strings, so a note
      // containing one would cut the script off. The escape hides it from the parser, and the
      // script engine turns it back into the same character.
      case '<':
      case '>':
      case '&':
      case '\'': AppendUnicodeEscape(out, c); break;
      default:
        if (c < 0x20 || c == 0x7f) {
          AppendUnicodeEscape(out, c);
        } else if (c == 0xE2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
          // U+2028 and U+2029 end a line in older script engines.
          AppendUnicodeEscape(out,
                              static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
          // The separator takes three bytes; the loop's own step passes the first and this passes
          // the other two.
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// Answers a file link for a recording below the recordings folder, otherwise an empty text, for
// which the table shows a dash. Only the path's text is examined, not the disk, so a recording
// deleted since still gets a link.
std::string RecordingLink(const std::string& path, const std::string& recordingsFolder) {
  namespace fs = std::filesystem;
  if (path.empty() || recordingsFolder.empty() || path[0] != '/' || recordingsFolder[0] != '/')
    return {};
  // Normalizing resolves dot parts before the comparison: with the folder /rec, the path
  // /rec/../tmp/a.wav becomes /tmp/a.wav and is refused.
  std::string folder = fs::path(recordingsFolder).lexically_normal().string();
  // Without the closing slash, the folder /rec would also match /recent/a.wav.
  if (folder.back() != '/') folder += '/';
  const std::string file = fs::path(path).lexically_normal().string();
  // The path must be longer than the folder, so the folder itself gets no link, and neither does a
  // path that ends in a slash.
  if (file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0 ||
      file.back() == '/')
    return {};
  // Every byte outside the plain path characters is percent-encoded.
  std::string link = "file://";
  for (const char c : file) {
    // isalnum is undefined for negative values, which a plain char above 0x7F can have; hence the
    // unsigned byte.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::strchr("/-._~", c) != nullptr) {
      link += c;
    } else {
      // Room for the percent sign, two digits and the terminator: a space becomes %20.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      link += escaped;
    }
  }
  return link;
}

// The property names are those kScript reads from each entry, so a renamed one has to change there
// too. The id is a bare number, the other values are quoted strings.
std::string ReportDataEntry(int id, const ContactRecord& r, const std::string& recordingsFolder) {
  // Each field starts with its own comma, so it can only follow the id.
  auto field = [](const char* name, const std::string& value) {
    return std::string(", ") + name + ": \"" + ScriptStringText(value) + "\"";
  };
  // The script interprets these texts. A status counts by what it contains, so "Call Succeeded
  // (40%)" is a success; an unrecognized text counts as failed and an empty one as not dialed. A
  // duration of 1:05 adds 65 seconds and 1:02:03 adds 3723. The first word of datetime is moved to
  // the end for display.
  return "{id: " + std::to_string(id) + field("fname", r.fname) + field("lname", r.lname) +
         field("phone", r.phone) + field("notes", r.note) + field("datetime", r.callstart) +
         field("duration", r.callduration) + field("status", r.callresult) +
         field("agent", r.agent) +
         field("recording", RecordingLink(r.recfilepath, recordingsFolder)) + "}";
}

namespace {

// The page up to the data array's opening bracket, and from its closing bracket on.
std::vector<std::string> PageBeforeData(bool withAudio) {
  // The element ids are looked up by kScript; a missing one would give null and stop init partway.
  // The bar chart's coordinates are made for its viewBox, with the base line at 220 and bars up to
  // 200 high.
  std::vector<std::string> page = {
      "<!DOCTYPE html>",
      "<html lang=\"en\">",
      "<head>",
      "<meta charset=\"UTF-8\">",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">",
      "<title>Call Report</title>",
      kStyle,
      "</head>",
      "<body>",
      "<div class=\"container\">",
      "<div class=\"header\"><h1>Call Report</h1>",
      "<p class=\"subtitle\">Data Range: <span id=\"data-range\"></span></p></div>",
      "<div class=\"stats-grid\" id=\"stats-grid\"></div>",
      "<div class=\"charts-section\">",
      "<div class=\"chart-card\"><h3>Call Results Distribution (Bar Chart)</h3>",
      "<svg class=\"chart-svg\" id=\"bar-chart\" viewBox=\"0 0 400 280\"></svg></div>",
      "<div class=\"chart-card\"><h3>Call Results Distribution (Doughnut Chart)</h3>",
      "<div class=\"pie-container\">",
      "<svg class=\"pie-svg\" id=\"pie-chart\" viewBox=\"0 0 200 200\"></svg>",
      "<div id=\"pie-legend\" class=\"pie-legend\"></div></div></div>",
      "</div>",
      "<div class=\"table-section\"><h3>Call Details</h3>",
      "<table><thead><tr><th>No.</th><th>First Name</th><th>Last Name</th><th>Phone</th>"
      "<th>Notes</th><th>Time &amp; Date</th><th>Duration</th><th>Call Disposition</th>",
  };
  page.push_back(withAudio ? "<th>Audio</th></tr></thead>" : "</tr></thead>");
  page.push_back("<tbody id=\"table-body\"></tbody></table></div>");
  page.push_back("</div>");
  // The script comes after the elements it fills, so they already exist when init runs.
  page.push_back("<script>");
  // Left open for the entries; the first piece of PageAfterData closes it.
  page.push_back("const callData = [");
  return page;
}

// The order matters: the array is closed, then kScript defines its constants and functions, and
// only then does init use both.
std::vector<std::string> PageAfterData() {
  // The largest count sets the bar scale: with a maximum of 40 each call is 5 units high, so a
  // count of 10 gives a bar of 50 whose top lies at 170. A status holding every call is drawn as a
  // circle in the doughnut, since an arc that ends where it starts draws nothing. With no contacts
  // the maximum is taken as 1 and no share is computed.
  return {"];", kScript, "init();", "</script>", "</body>", "</html>"};
}

}  // namespace

// Holds the whole page in memory, one piece for each contact.
std::vector<std::string> ReportPage(const std::vector<ContactRecord>& contacts, bool withAudio,
                                    const std::string& recordingsFolder) {
  std::vector<std::string> page = PageBeforeData(withAudio);
  for (size_t i = 0; i < contacts.size(); ++i) {
    // Numbers start at 1, and the last entry gets no comma.
    page.push_back(ReportDataEntry(static_cast<int>(i) + 1, contacts[i], recordingsFolder) +
                   (i + 1 < contacts.size() ? "," : ""));
  }
  // The vector from PageAfterData lives until the loop ends, so its strings can be moved out.
  for (std::string& piece : PageAfterData()) page.push_back(std::move(piece));
  return page;
}

void WriteHtmlReport(const std::string& path, const foundation::ContactList& contacts,
                     bool withAudio, const std::string& recordingsFolder,
                     const std::function<void(int)>& progress) {
  // Everything is written to the temporary path, and Commit is reached only once the last text is
  // written and the file closed; an exception on the way skips it.
  foundation::ReplacingFile replacing(path);
  foundation::CUTF16File file(replacing.TempPath(), foundation::CUTF16File::modeCreate |
                                                        foundation::CUTF16File::modeWrite |
                                                        foundation::CUTF16File::typeText);
  // The entries go out a few thousand at a time as they are made: a copy of the whole list or
  // the whole page would cost as much memory again as the contact list itself.
  constexpr size_t kFlushBytes = 1 << 20;
  std::string text;
  // The pieces are joined without line breaks, so a line comment added to kScript would swallow
  // the rest of the script, the call of init included.
  for (const std::string& piece : PageBeforeData(withAudio)) text += piece;
  const int count = contacts.GetCount();
  int written = 0;
  ContactRecord record;
  for (int i = 0; i < count; ++i) {
    // A row that cannot be read is skipped without using up a number: if the second of three
    // fails, the others are numbered 1 and 2.
    if (contacts.GetAt(i, record)) {
      // The comma goes before an entry because a later row may still be skipped. The test uses the
      // counter, not the text, which is empty again after each write.
      if (written > 0) text += ',';
      text += ReportDataEntry(++written, record, recordingsFolder);
      if (text.size() >= kFlushBytes) {
        file.WriteText(text);
        text.clear();
      }
    }
    // Counts rows passed, skipped ones included. If the step were 100, a list of 250 would report
    // 100 and 200 but not 250, so the caller cannot wait for the full count here.
    if (progress && (i + 1) % kProgressEveryRows == 0) progress(i + 1);
  }
  // Joins the entries not yet written, so the last write carries both them and the page's end.
  for (const std::string& piece : PageAfterData()) text += piece;
  file.WriteText(text);
  // Closed before Commit, so that the file is complete when it is committed.
  file.Close();
  replacing.Commit();
}

}  // namespace dialer
