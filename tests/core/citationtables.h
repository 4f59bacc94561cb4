#pragma once

// The titles and names every citation format is tried with, from the pure
// rules to the real readers.

#include <QString>

using namespace Qt::Literals::StringLiterals;

struct TitleCase {
    const char* What;
    QString Page;   // the title link's content as the page writes it
    QString Kept;   // the markup a citation keeps
    QString Plain;  // what a reader sees
    QString BibTex; // the BibTeX title field
};

// A table of titles: formulas, nesting, entities, TeX's specials, markup
// that is no title markup.
inline const TitleCase kTitles[] = {
    {"a sulfate ion", u"SO<sub>4</sub><sup>2&minus;</sup> Transport"_s, u"SO<sub>4</sub><sup>2−</sup> Transport"_s,
     u"SO42− Transport"_s, u"{SO$_{4}^{2-}$} Transport"_s},
    {"carbon dioxide", u"Capture of CO<sub>2</sub> by MOFs"_s, u"Capture of CO<sub>2</sub> by MOFs"_s,
     u"Capture of CO2 by MOFs"_s, u"Capture of {CO$_{2}$} by {MOFs}"_s},
    {"a species in emphasis", u"<em>Escherichia coli</em> Grows"_s, u"<i>Escherichia coli</i> Grows"_s,
     u"Escherichia coli Grows"_s, u"\\textit{Escherichia coli} Grows"_s},
    {"nested bold in italic", u"<i>The <strong>pH</strong> of MoS<sub>2</sub></i>"_s,
     u"<i>The <b>pH</b> of MoS<sub>2</sub></i>"_s, u"The pH of MoS2"_s,
     u"\\textit{The \\textbf{{pH}} of {MoS}$_{2}$}"_s},
    {"small caps by class", u"<span class=\"small-caps\">d</span>-Glucose and DFT"_s,
     u"<sc>d</sc>-Glucose and DFT"_s, u"d-Glucose and DFT"_s, u"\\textsc{{d}}{-Glucose} and {DFT}"_s},
    {"links and spans are their text", u"A <a href=\"/x\">Link</a> and <span class=\"hl\">NMR</span>"_s,
     u"A Link and NMR"_s, u"A Link and NMR"_s, u"A Link and {NMR}"_s},
    {"entities and TeX specials", u"50% &amp; $5 #1 a_b ~x^2 {set} &lt;tag&gt; C:\\path"_s,
     u"50% &amp; $5 #1 a_b ~x^2 {set} &lt;tag&gt; C:\\path"_s, u"50% & $5 #1 a_b ~x^2 {set} <tag> C:\\path"_s,
     u"50\\% \\& \\$5 \\#1 a\\_b {{\\textasciitilde{}x\\textasciicircum{}2}} \\{set\\} <tag> C:\\textbackslash{}path"_s},
    {"a brace without its partner", u"Half {open Set} of {Both"_s, u"Half {open Set} of {Both"_s,
     u"Half {open Set} of {Both"_s, u"Half \\textbraceleft{}open Set\\textbraceright{} of \\textbraceleft{}Both"_s},
    {"unclosed tags close, empty ones go", u"<i>Open <b></b>end"_s, u"<i>Open end</i>"_s, u"Open end"_s,
     u"\\textit{Open end}"_s},
    {"a superscript with letters", u"Ca<sup>2+</sup>-Dependent T<sub>g</sub>"_s,
     u"Ca<sup>2+</sup>-Dependent T<sub>g</sub>"_s, u"Ca2+-Dependent Tg"_s,
     u"{Ca$^{2+}$-Dependent} T$_{g}$"_s},
};

struct NameCase {
    QString Written;
    QString Family;
    QString Given;
    QString Ris;    // and what a name written with a comma stays
    QString BibTex;
};

// A table of names: particles, one word, a comma, a hyphen, non-Latin, a suffix.
inline const NameCase kNames[] = {
    {u"Ana García"_s, u"García"_s, u"Ana"_s, u"García, Ana"_s, u"García, Ana"_s},
    {u"Ludwig van Beethoven"_s, u"van Beethoven"_s, u"Ludwig"_s, u"van Beethoven, Ludwig"_s,
     u"van Beethoven, Ludwig"_s},
    {u"Maria de la Cruz"_s, u"de la Cruz"_s, u"Maria"_s, u"de la Cruz, Maria"_s, u"de la Cruz, Maria"_s},
    {u"Anna Di Stefano"_s, u"Di Stefano"_s, u"Anna"_s, u"Di Stefano, Anna"_s, u"Di Stefano, Anna"_s},
    {u"Johannes Diderik van der Waals"_s, u"van der Waals"_s, u"Johannes Diderik"_s,
     u"van der Waals, Johannes Diderik"_s, u"van der Waals, Johannes Diderik"_s},
    {u"Jean-Pierre Sauvage"_s, u"Sauvage"_s, u"Jean-Pierre"_s, u"Sauvage, Jean-Pierre"_s, u"Sauvage, Jean-Pierre"_s},
    {u"Marie Curie-Skłodowska"_s, u"Curie-Skłodowska"_s, u"Marie"_s, u"Curie-Skłodowska, Marie"_s,
     u"Curie-Skłodowska, Marie"_s},
    {u"Smith, J. A."_s, u"Smith"_s, u"J. A."_s, u"Smith, J. A."_s, u"Smith, J. A."_s},
    {u"Plato"_s, u"Plato"_s, QString(), u"Plato"_s, u"Plato"_s},
    {u"张伟"_s, u"张伟"_s, QString(), u"张伟"_s, u"张伟"_s},
    {u"渡辺 健"_s, u"渡辺"_s, u"健"_s, u"渡辺, 健"_s, u"渡辺, 健"_s},
    {u"Дмитрий Менделеев"_s, u"Менделеев"_s, u"Дмитрий"_s, u"Менделеев, Дмитрий"_s, u"Менделеев, Дмитрий"_s},
    {u"Wei Zhang"_s, u"Zhang"_s, u"Wei"_s, u"Zhang, Wei"_s, u"Zhang, Wei"_s},
    {u"Martin Luther King Jr."_s, u"King"_s, u"Martin Luther"_s, u"King, Martin Luther, Jr."_s,
     u"King, Jr., Martin Luther"_s},
    {u"  Ana   García  "_s, u"García"_s, u"Ana"_s, u"García, Ana"_s, u"García, Ana"_s},
};

