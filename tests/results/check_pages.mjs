// Checks pages of a running results server with the tools a site owner would
// use: Lighthouse (every category, desktop and mobile settings) and axe-core
// (injected into the page as Chromium renders it). Both drive Debian's
// Chromium; nothing downloads a browser.
//
//   node check_pages.mjs BASE_URL REPORT_DIR NAME=PATH[!] ...
//
// A page whose PATH ends in "!" is expected to answer with an error status.
// Prints one line per page and setting, writes the full reports and a
// screenshot of what each page shows first to REPORT_DIR,
// exits 1 when a score is below its goal or axe finds a violation.
import fs from 'node:fs';
import path from 'node:path';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import * as chromeLauncher from 'chrome-launcher';
import puppeteer from 'puppeteer-core';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const [base, reportDir, ...pageArgs] = process.argv.slice(2);
if (!base || !reportDir || pageArgs.length === 0) {
  console.error('usage: node check_pages.mjs BASE_URL REPORT_DIR NAME=PATH[!] ...');
  process.exit(2);
}
const pages = pageArgs.map((arg) => {
  const [name, target] = arg.split(/=(.*)/s);
  const errorStatus = target.endsWith('!');
  return { name, url: base + (errorStatus ? target.slice(0, -1) : target), errorStatus };
});

const goals = { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 };
// An error page answers with its error status, so it cannot be "successful" and
// the browser logs that status; every other audit still counts, and the check
// with axe below fails on any other resource that fails to load.
const errorPageSkips = ['http-status-code'];
const errorPageConfig = (base) => ({
  extends: 'lighthouse:default',
  settings: base?.settings,
  audits: [{
    path: 'errors-in-console',
    options: { ignoredPatterns: ['ERR_BLOCKED_BY_CLIENT.Inspector', 'the server responded with a status of 4'] },
  }],
});

const settings = {
  desktop: { config: desktopConfig, viewport: { width: 1350, height: 940, isMobile: false } },
  mobile: {
    config: undefined,
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  },
};

fs.mkdirSync(reportDir, { recursive: true });
const chrome = await chromeLauncher.launch({
  chromePath: process.env.CHROMIUM || '/usr/bin/chromium',
  chromeFlags: [
    '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--disable-extensions', '--no-first-run', '--disable-quic',
    '--metrics-recording-only', '--mute-audio',
  ],
});
let failures = 0;
const fail = (message) => {
  console.log(`FAIL: ${message}`);
  failures += 1;
};

try {
  for (const page of pages) {
    for (const [settingName, setting] of Object.entries(settings)) {
      const flags = {
        port: chrome.port,
        output: 'json',
        logLevel: 'error',
        ignoreStatusCode: page.errorStatus,
        skipAudits: page.errorStatus ? errorPageSkips : undefined,
      };
      const config = page.errorStatus ? errorPageConfig(setting.config) : setting.config;
      // Performance is timed on whatever else the machine is doing, so a page short
      // of its goal is run twice more and the median counts, as Lighthouse's own
      // advice on variance has it; the other categories do not vary.
      const runs = [];
      for (let attempt = 0; attempt < 3; attempt += 1) {
        const run = await lighthouse(page.url, flags, config);
        if (!run || run.lhr.runtimeError) {
          fail(`${page.name} ${settingName}: Lighthouse could not run: ${run?.lhr.runtimeError?.message}`);
          break;
        }
        runs.push(run);
        if (attempt === 0 && (run.lhr.categories.performance.score ?? 0) * 100 >= goals.performance) {
          break;
        }
      }
      if (runs.length === 0) {
        continue;
      }
      runs.sort((a, b) => (a.lhr.categories.performance.score ?? 0) -
                          (b.lhr.categories.performance.score ?? 0));
      const run = runs[Math.floor(runs.length / 2)];
      fs.writeFileSync(path.join(reportDir, `${page.name}-${settingName}.json`), run.report);
      const scores = {};
      for (const [id, goal] of Object.entries(goals)) {
        const category = run.lhr.categories[id];
        scores[id] = category.score === null ? null : Math.round(category.score * 100);
        if (scores[id] === null || scores[id] < goal) {
          const missed = category.auditRefs
            .filter((ref) => ref.weight > 0 && run.lhr.audits[ref.id].score !== null &&
                             run.lhr.audits[ref.id].score < 1)
            .map((ref) => ref.id);
          fail(`${page.name} ${settingName}: ${id} ${scores[id]} < ${goal} (${missed.join(', ')})`);
        }
      }
      if (runs.length > 1) {
        console.log(`lighthouse ${page.name} ${settingName}: performance of ${runs.length} runs: ` +
                    runs.map((r) => Math.round(r.lhr.categories.performance.score * 100)).join(', '));
      }
      console.log(`lighthouse ${page.name} ${settingName}: ` +
                  Object.entries(scores).map(([id, score]) => `${id} ${score}`).join(', '));
    }
  }

  const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${chrome.port}` });
  try {
    for (const page of pages) {
      for (const [settingName, setting] of Object.entries(settings)) {
        const tab = await browser.newPage();
        // The server forbids scripts; axe has to be let in.
        await tab.setBypassCSP(true);
        await tab.setViewport(setting.viewport);
        const failed = [];
        tab.on('response', (answer) => {
          if (answer.status() >= 400 && answer.request().resourceType() !== 'document') {
            failed.push(`${answer.url()} ${answer.status()}`);
          }
        });
        const response = await tab.goto(page.url, { waitUntil: 'load' });
        if (!response || response.ok() === page.errorStatus) {
          fail(`${page.name}: status ${response?.status()}, expected ${page.errorStatus ? 'an error' : 'success'}`);
        }
        if (failed.length > 0) {
          fail(`${page.name} ${settingName}: resources failed to load: ${failed.join(', ')}`);
        }
        // What a player sees first, to be looked at.
        await tab.screenshot({ path: path.join(reportDir, `${page.name}-${settingName}.png`) });
        await tab.addScriptTag({ content: axeSource });
        const result = await tab.evaluate(() => globalThis.axe.run(document));
        for (const violation of result.violations) {
          fail(`${page.name} ${settingName}: axe ${violation.id}: ${violation.help} ` +
               `(${violation.nodes.map((node) => node.target.join(' ')).join('; ')})`);
        }
        console.log(`axe ${page.name} ${settingName}: ${result.violations.length} violations, ` +
                    `${result.passes.length} rules passed`);
        await tab.close();
      }
    }
  } finally {
    browser.disconnect();
  }
} finally {
  await chrome.kill();
}
console.log(failures === 0 ? 'every page meets its goals' : `${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
