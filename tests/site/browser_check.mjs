// The family site in a real browser: Debian's chromium, headless, driven by
// puppeteer-core; axe-core for accessibility. Each check prints "ok ..." or
// "FAIL ..."; the exit status is the number of failures.
//
//   [SORTED="SITE:LANG ..."] node browser_check.mjs SITE EXPECT.json PDF_DIR
//
// EXPECT.json holds what vzfind says: {"muller": [persons], "maier_dm":
// [persons], "person": P, "links": {"parents": [...], "spouses": [...],
// "children": [...]}, "names": {P: "name"}, "markup": P, "tree": T,
// "box": P}.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const require = createRequire(import.meta.url);
const [site, expectFile, pdfDir] = process.argv.slice(2);
const expect = JSON.parse(readFileSync(expectFile, "utf8"));
const root = pathToFileURL(path.resolve(site)).href + "/";
const axeSource = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? "ok " : "FAIL ") + what + (ok || detail === undefined ? "" : ": " + detail));
  if (!ok) failures++;
}
const same = (a, b) => JSON.stringify([...a].sort((x, y) => x - y)) ===
  JSON.stringify([...b].sort((x, y) => x - y));

const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--user-data-dir=" + path.join(pdfDir, "profile")];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  const errors = [], outside = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("requestfailed", (r) => errors.push("failed " + r.url()));
  await page.setRequestInterception(true);
  const sorted = (process.env.SORTED || "").split(" ").filter(Boolean).map((pair) => {
    const [dir, lang] = pair.split(":");
    return { root: pathToFileURL(path.resolve(dir)).href + "/", lang };
  });
  const allowed = [root, ...sorted.map((s) => s.root)];
  page.on("request", (r) => {
    if (!r.url().startsWith(root) && !r.url().startsWith("data:")) outside.push(r.url());
    if (allowed.some((a) => r.url().startsWith(a))) r.continue(); else r.abort();
  });
  const open = async (rel) => { await page.goto(root + rel, { waitUntil: "load" }); };
  const axe = async (rel) => {
    await open(rel);
    await page.evaluate(axeSource);
    const result = await page.evaluate(async () => await window.axe.run(document));
    check(result.violations.length === 0, "axe finds no violation on " + rel,
      result.violations.map((v) => v.id + " (" + v.nodes.length + ")").join(", "));
  };

  // The home page: no console error, nothing from outside the folder.
  await open("index.html");
  check(errors.length === 0, "the home page loads without a console error", errors.join("; "));
  check(outside.length === 0, "no request leaves the site's folder", outside.join(" "));

  // The search, by spelling and by sound.
  const results = async () => page.$$eval("#results a", (as) =>
    as.map((a) => Number(a.getAttribute("href").replace(/^p\/(\d+)\.html$/, "$1"))));
  await page.type("#q", "muller");
  const spelt = await results();
  check(same(spelt, expect.muller), "\"muller\" lists the persons vzfind finds",
    JSON.stringify(spelt) + " against " + JSON.stringify(expect.muller));
  const texts = await page.$$eval("#results a", (as) => as.map((a) => a.textContent));
  check(texts.length > 0 && texts.every((t) => t.includes("Müller")), "they are the Müllers", texts.join(", "));
  await page.click("input[name=by][value=sound]");
  await page.$eval("#q", (q) => { q.value = ""; });
  await page.type("#q", "Maier");
  const sounded = await results();
  check(same(sounded, expect.maier_dm), "\"Maier\" by sound lists the persons vzfind --dm finds",
    JSON.stringify(sounded) + " against " + JSON.stringify(expect.maier_dm));
  const soundTexts = (await page.$$eval("#results a", (as) => as.map((a) => a.textContent))).join(", ");
  check(soundTexts.includes("Meyer") && soundTexts.includes("Mayer"), "Meyer and Mayer among them", soundTexts);
  await page.click("input[name=by][value=spelling]");
  await page.$eval("#q", (q) => { q.value = ""; });
  await page.type("#q", "script");
  const markupResult = await page.$$eval("#results a", (as) => as.map((a) => a.textContent));
  check(markupResult.includes(expect.names[expect.markup]), "a name of markup is found and shown as text",
    markupResult.join(", "));

  // A person's links reach the parents, spouses and children vzfind shows.
  await open("p/" + expect.person + ".html");
  const linked = await page.$$eval("article.person section a[href$='.html']", (as) =>
    as.map((a) => a.getAttribute("href")).filter((h) => /^\d+\.html$/.test(h)).map((h) => parseInt(h, 10)));
  const wanted = [...expect.links.parents, ...expect.links.spouses, ...expect.links.children];
  check(same(new Set(linked), new Set(wanted)), "person " + expect.person + " links to the persons vzfind shows",
    JSON.stringify(linked) + " against " + JSON.stringify(wanted));
  for (const q of wanted) {
    await open("p/" + expect.person + ".html");
    await Promise.all([page.waitForNavigation(), page.click("article.person section a[href='" + q + ".html']")]);
    const h1 = await page.$eval("h1", (h) => h.textContent);
    check(page.url() === root + "p/" + q + ".html" && h1 === expect.names[q],
      "the link to " + q + " opens " + expect.names[q], page.url() + " " + h1);
  }

  // A name of markup stays a name.
  await open("p/" + expect.markup + ".html");
  const markup = await page.evaluate(() => ({
    h1: document.querySelector("h1").textContent,
    tags: document.querySelectorAll("main b, main script").length,
  }));
  check(markup.h1 === expect.names[expect.markup] && markup.tags === 0, "a name with markup is shown as text",
    JSON.stringify(markup));

  // A chart box opens its person, and the chart zooms by the keyboard.
  await open("t/" + expect.tree + ".html");
  const before = await page.$eval(".chart svg", (s) => s.getAttribute("viewBox"));
  await page.focus(".chart");
  await page.keyboard.press("+");
  const zoomed = await page.$eval(".chart svg", (s) => s.getAttribute("viewBox"));
  check(zoomed !== before, "the key + zooms the chart", before + " / " + zoomed);
  await page.keyboard.press("0");
  const box = await page.$(".chart a[href='../p/" + expect.box + ".html'] rect");
  if (box) await Promise.all([page.waitForNavigation(), box.click()]);
  check(page.url() === root + "p/" + expect.box + ".html", "a chart box opens its person",
    box ? page.url() : "no box links to p/" + expect.box + ".html");

  // The print style: one person to a page.
  for (const p of [expect.person, expect.box]) {
    await open("p/" + p + ".html");
    await page.pdf({ path: path.join(pdfDir, "person-" + p + ".pdf"), format: "A4" });
  }

  for (const rel of ["index.html", "p/" + expect.person + ".html", "t/" + expect.tree + ".html", "n/M.html"])
    await axe(rel);

  // The surnames of the home page in the browser's own ICU order of each
  // language a site was written for (SORTED: "SITE:LANG ...").
  for (const { root: other, lang } of sorted) {
    await page.goto(other + "index.html");
    const names = await page.$$eval("ul.surnames a", (as) => as.map((a) => a.textContent));
    const collator = new Intl.Collator(lang);
    const bad = names.findIndex((n, i) => i > 0 && collator.compare(names[i - 1], n) > 0);
    check(names.length > 1 && bad < 0, "the surnames stand in the order of " + lang,
      bad < 0 ? names.length + " names" : names[bad - 1] + " before " + names[bad]);
  }

  // Without JavaScript a person page is whole.
  await page.setJavaScriptEnabled(false);
  await open("p/" + expect.person + ".html");
  check((await page.$eval("h1", (h) => h.textContent)) === expect.names[expect.person],
    "a person page reads without JavaScript");
} finally {
  await browser.close();
}
process.exit(failures);
