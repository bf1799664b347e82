// Checks pages of a running results server with the tools a site owner would
// use: Lighthouse and axe-core (injected into the page as Chromium renders it).
// Both drive Debian's Chromium; nothing downloads a browser.
//
//   node check_pages.mjs [--speed] BASE_URL REPORT_DIR NAME=PATH[!] ...
//
// A page whose PATH ends in "!" is expected to answer with an error status.
// Prints one line per page and setting (desktop and mobile) and writes the full
// reports and a screenshot of what each page shows first to REPORT_DIR.
//
// Without --speed it is a test, of what does not depend on the machine: Lighthouse's
// accessibility, best practices and SEO, axe, and what a page costs to load
// (requests, bytes, scripts, what holds up the first paint); exits 1 on a miss.
// With --speed it measures Lighthouse's performance, three runs a page, and
// prints the median: a score taken under throttling on a shared machine is a
// figure to watch, never a reason to refuse a change.
import fs from 'node:fs';
import path from 'node:path';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import * as chromeLauncher from 'chrome-launcher';
import puppeteer from 'puppeteer-core';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const args = process.argv.slice(2);
const speed = args[0] === '--speed';
const [base, reportDir, ...pageArgs] = speed ? args.slice(1) : args;
if (!base || !reportDir || pageArgs.length === 0) {
  console.error('usage: node check_pages.mjs [--speed] BASE_URL REPORT_DIR NAME=PATH[!] ...');
  process.exit(2);
}
const pages = pageArgs.map((arg) => {
  const [name, target] = arg.split(/=(.*)/s);
  const errorStatus = target.endsWith('!');
  return { name, url: base + (errorStatus ? target.slice(0, -1) : target), errorStatus };
});

const goals = speed ? { performance: null }
  : { accessibility: 100, 'best-practices': 100, seo: 100 };
// What a page may cost to load, as counted by the browser: the document and its
// stylesheet, no script, and only the stylesheet holding up the first paint,
// small enough to come in the first round trips of a new connection.
const load = { requests: 2, bytes: 32 * 1024, blockingBytes: 14 * 1024 };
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

const score = (run, id) => {
  const value = run.lhr.categories[id].score;
  return value === null ? null : Math.round(value * 100);
};

// Lighthouse on each page and setting; the median run's report is kept.
async function lighthouseEach() {
  for (const page of pages) {
    for (const [settingName, setting] of Object.entries(settings)) {
      const flags = {
        port: chrome.port,
        output: 'json',
        logLevel: 'error',
        ignoreStatusCode: page.errorStatus,
        skipAudits: page.errorStatus ? errorPageSkips : undefined,
        onlyCategories: Object.keys(goals),
      };
      const config = page.errorStatus ? errorPageConfig(setting.config) : setting.config;
      const runs = [];
      for (let attempt = 0; attempt < (speed ? 3 : 1); attempt += 1) {
        const run = await lighthouse(page.url, flags, config);
        if (!run || run.lhr.runtimeError) {
          fail(`${page.name} ${settingName}: Lighthouse could not run: ${run?.lhr.runtimeError?.message}`);
          break;
        }
        runs.push(run);
      }
      if (runs.length === 0) {
        continue;
      }
      runs.sort((a, b) => (score(a, 'performance') ?? 0) - (score(b, 'performance') ?? 0));
      const run = runs[Math.floor(runs.length / 2)];
      fs.writeFileSync(path.join(reportDir, `${page.name}-${settingName}.json`), run.report);
      if (speed) {
        console.log(`lighthouse ${page.name} ${settingName}: performance ${score(run, 'performance')} ` +
                    `(median of ${runs.map((r) => score(r, 'performance')).join(', ')})`);
        continue;
      }
      for (const [id, goal] of Object.entries(goals)) {
        if (score(run, id) === null || score(run, id) < goal) {
          const missed = run.lhr.categories[id].auditRefs
            .filter((ref) => ref.weight > 0 && run.lhr.audits[ref.id].score !== null &&
                             run.lhr.audits[ref.id].score < 1)
            .map((ref) => ref.id);
          fail(`${page.name} ${settingName}: ${id} ${score(run, id)} < ${goal} (${missed.join(', ')})`);
        }
      }
      console.log(`lighthouse ${page.name} ${settingName}: ` +
                  Object.keys(goals).map((id) => `${id} ${score(run, id)}`).join(', '));
    }
  }
}

// What a page costs to load, as the browser counted it, against `load`.
function checkLoad(name, facts) {
  const bytes = facts.requests.reduce((sum, r) => sum + r.bytes, 0);
  const blocking = facts.requests.filter((r) => r.blocking);
  const blockingBytes = blocking.reduce((sum, r) => sum + r.bytes, 0);
  const list = (requests) => requests.map((r) => `${r.url} ${r.bytes} B`).join(', ');
  if (facts.requests.length > load.requests) {
    fail(`${name}: ${facts.requests.length} requests > ${load.requests} (${list(facts.requests)})`);
  }
  if (bytes > load.bytes) {
    fail(`${name}: ${bytes} bytes > ${load.bytes} (${list(facts.requests)})`);
  }
  if (facts.scripts > 0 || facts.requests.some((r) => r.type === 'script')) {
    fail(`${name}: the page runs scripts (${facts.scripts} script elements)`);
  }
  if (blocking.some((r) => r.type !== 'link') || blockingBytes > load.blockingBytes) {
    fail(`${name}: render-blocking ${blockingBytes} bytes > ${load.blockingBytes} (${list(blocking)})`);
  }
  console.log(`load ${name}: ${facts.requests.length} requests, ${bytes} bytes, ` +
              `${blocking.length} render-blocking (${blockingBytes} bytes)`);
}

// axe, and what each page costs to load, in a tab of the same browser.
async function checkInTheBrowser() {
  const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${chrome.port}` });
  try {
    for (const page of pages) {
      for (const [settingName, setting] of Object.entries(settings)) {
        const tab = await browser.newPage();
        // Every resource is counted as a first visit would fetch it.
        await tab.setCacheEnabled(false);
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
        checkLoad(`${page.name} ${settingName}`, await tab.evaluate(() => ({
          requests: [...performance.getEntriesByType('navigation'),
                     ...performance.getEntriesByType('resource')].map((entry) => ({
            url: entry.name, type: entry.initiatorType, bytes: entry.transferSize,
            blocking: entry.renderBlockingStatus === 'blocking',
          })),
          scripts: document.scripts.length,
        })));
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
}

try {
  await lighthouseEach();
  if (!speed) {
    await checkInTheBrowser();
  }
} finally {
  await chrome.kill();
}
if (speed) {
  process.exit(failures === 0 ? 0 : 1);
}
console.log(failures === 0 ? 'every page meets its goals' : `${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
