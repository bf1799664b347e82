/*
 * Holds the shared text files as string literals compiled into the program and hands out views of
 * them. The literals have static storage, so a view stays valid for the whole run and callers on
 * several threads can read it without a copy or a lock. Nothing is read from disk or built per
 * request, so a changed rule takes effect only with a new build.
 */
#include "results/SiteFiles.h"

namespace hexhive::results {

// Crawlers that follow the robots standard obey the longest rule that matches a path, whatever the
// order of the lines. The last rule therefore does not undo the two above it: /api/x matches
// "/api/" with five characters and "/" with one, so it stays disallowed, while a path that matches
// "/" alone is allowed.
std::string_view RobotsTxt() {
    // Adjacent literals join into one string, so each needs its own \n. Without it two rules would
    // run together on one line and neither would be read as meant.
    return "User-agent: *\n"
           "Disallow: /cgi-bin/\n"
           "Disallow: /api/\n"
           "Allow: /\n";
}

// The raw literal ends only at )css", so the quotes and brackets in the rules need no escapes.
// Selectors must match the classes and ids the page renderers write. Two rules depend on each
// other: .published is sticky from 561px up, and #mine has a scroll margin of 35vh so that a jump
// to that row does not end beneath the banner. The narrow layout starts at 560px, so whole-pixel
// widths get one of the two media blocks. A .hex is 1.6em by 1.4em because a regular hexagon is
// about 0.866 times as high as wide: 1.6 x 0.866 = 1.39.
std::string_view StyleSheet() {
    // The game's palette: cream and pale yellow cells with a yellow rim on dark red.
    return R"css(:root{--red:#990000;--deep:#660000;--cream:#ffffe0;--pale:#ffffcc;--rim:#ffff99;--gold:#ffff33;--navy:#000099}
*{box-sizing:border-box}
body{margin:0;min-width:320px;font:16px/1.45 "Liberation Sans",Arial,sans-serif;color:var(--navy);background-color:var(--red);
background-image:linear-gradient(30deg,var(--deep) 12%,transparent 12.5%,transparent 87%,var(--deep) 87.5%),
linear-gradient(150deg,var(--deep) 12%,transparent 12.5%,transparent 87%,var(--deep) 87.5%),
linear-gradient(90deg,var(--deep) 2%,transparent 2.5%,transparent 97%,var(--deep) 97.5%);background-size:56px 98px}
header{display:flex;flex-wrap:wrap;align-items:center;gap:.5em 1.5em;padding:.8em 1em;background:var(--deep);border-bottom:3px solid var(--gold)}
header a{color:var(--gold);text-decoration:none;font-weight:bold}
header nav{display:flex;gap:1em}
header nav a{color:var(--pale);padding:.2em 0}
header nav a:hover,header nav a:focus{color:var(--gold);text-decoration:underline}
header nav a[aria-current]{color:var(--gold);border-bottom:3px solid var(--gold)}
.brand{display:flex;align-items:center;gap:.4em;font:bold 1.5em "Liberation Serif","Times New Roman",serif}
.hex{display:inline-block;width:1.6em;height:1.4em;background:var(--gold);clip-path:polygon(25% 0,75% 0,100% 50%,75% 100%,25% 100%,0 50%)}
.hex.small{width:1em;height:.87em;vertical-align:middle;margin-right:.4em}
.search{display:flex;align-items:center;gap:.4em;margin-left:auto;color:var(--pale)}
.search input{width:10em;min-width:0;padding:.3em .4em;font:inherit;border:2px solid var(--rim);border-radius:4px;background:var(--cream);color:var(--navy)}
.search button{padding:.3em .7em;font:inherit;font-weight:bold;border:2px solid var(--gold);border-radius:4px;background:var(--gold);color:var(--deep);cursor:pointer}
main{max-width:46em;margin:1.2em auto;padding:1em 1.2em 1.4em;background:var(--cream);border:3px solid var(--rim);border-radius:14px}
h1{margin:.1em 0 .5em;font:bold 1.9em "Liberation Serif","Times New Roman",serif;color:var(--red);overflow-wrap:anywhere}
h1 .level{color:var(--navy)}
h2{margin:.6em 0 .3em;font:bold 1.3em "Liberation Serif","Times New Roman",serif;color:var(--red)}
table{width:100%;table-layout:fixed;border-collapse:collapse;background:var(--pale)}
table.player{width:auto;min-width:16em}
caption{text-align:left;font-size:.9em;padding:.2em 0;color:var(--deep)}
th{text-align:left;color:var(--pale);background:var(--red);padding:.35em .5em}
tbody th{color:var(--navy);background:none;font-weight:normal}
td,tbody th{padding:.3em .5em;border-bottom:1px solid var(--rim);overflow-wrap:anywhere}
th.rank{width:4.5em}
th.score{width:7em}
th.date{width:7.5em}
th.level{width:6em}
.rank,.score{text-align:right;white-space:nowrap}
.date{white-space:nowrap}
main a{color:var(--red);font-weight:bold}
td a{color:var(--navy);font-weight:normal}
a.noname{font-style:italic}
tr.mine td,tr.mine th{background:var(--gold);font-weight:bold;color:var(--deep)}
#mine{scroll-margin-top:35vh}
tr.mine a{color:var(--deep);font-weight:bold}
.published{padding:.2em .8em;margin-bottom:1em;background:var(--gold);border-left:6px solid var(--red);color:var(--deep)}
.published p{margin:.4em 0}
.published p:first-child{font-weight:bold}
.published a{color:var(--deep)}
nav ul{display:flex;flex-wrap:wrap;gap:.3em;list-style:none;margin:.6em 0;padding:0}
nav li a{display:inline-block;min-width:2.75em;padding:.4em .6em;text-align:center;border:2px solid var(--rim);border-radius:6px;text-decoration:none}
nav li a[aria-current]{background:var(--red);border-color:var(--red);color:var(--pale)}
.pages{margin-top:1em}
.sr{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap}
.empty{font-style:italic}
.problem p{font-size:1.1em}
dl.result{display:grid;grid-template-columns:max-content 1fr;gap:.5em 1em}
dl.result dt{font-weight:bold}
dl.result dd{margin:0}
.check{display:inline-block;min-width:24px;min-height:24px;line-height:24px;text-align:center;vertical-align:middle;margin-right:.75em;padding:0 .2em;border-radius:4px;background:var(--red);color:var(--pale)!important;font-weight:bold;text-decoration:none}
tr.mine .check{color:var(--pale)}
.board{margin:.6em 0}
.board svg{display:block;width:100%;max-width:37em;height:auto;margin:0 auto}
.replay-status{font-weight:bold;color:var(--deep)}
ol.moves{columns:12em;column-gap:1.5em;padding-left:2.5em;margin:.4em 0}
ol.moves li{padding:.15em 0;break-inside:avoid}
ol.moves a{display:inline-block;min-width:6.5em;padding:.2em 0}
ol.moves a[aria-current]{background:var(--gold);color:var(--deep)}
.points{color:var(--deep);font-size:.9em}
footer{text-align:center;color:var(--pale);padding:0 1em 1.5em;font-size:.9em}
footer .hex{background:var(--pale)}
@media (min-width:561px){.published{position:sticky;top:0;z-index:1;box-shadow:0 2px 6px rgba(102,0,0,.35)}}
@media (max-width:560px){body{font-size:15px}header{padding:.6em}.search{margin-left:0;width:100%}.search input{flex:1}main{margin:.6em .4em;padding:.7em .6em}.date{display:none}h1{font-size:1.5em}th.rank{width:3.5em}th.score{width:5.5em}th.level{width:4.5em}nav li a{min-width:2.4em;padding:.3em .45em}}
)css";
}

} // namespace hexhive::results
