// The page's security policy, checked the same way in every engine: the
// built index.html carries the policy and no inline script, handler or style
// attribute, and a recorder that runs before the page's own scripts collects
// every violation the engine reports.
//
// In a runner of any engine:
//   - run recordViolations at document start (playwright addInitScript,
//     puppeteer evaluateOnNewDocument, or a served file
//     `(${recordViolations})()` that the test server puts first in <head>:
//     an inline <script> would itself be refused);
//   - after the page played a while, `readViolations` (a function to
//     evaluate in the page) returns the list, which must be empty;
//   - checkPolicyInFile(html) throws on a built page that breaks the rules.
import assert from "node:assert/strict";

export function recordViolations() {
  window.__cspViolations = [];
  document.addEventListener("securitypolicyviolation", (e) => {
    window.__cspViolations.push(`${e.effectiveDirective} refused ${e.blockedURI || "inline"} at ${e.sourceFile || "?"}:${e.lineNumber || 0}`);
  });
}

export function readViolations() {
  return window.__cspViolations || null;
}

// The rules on the built index.html itself.
export function checkPolicyInFile(html) {
  const meta = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html);
  assert.ok(meta, "index.html carries a Content-Security-Policy");
  const policy = Object.fromEntries(meta[1].split(";").map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));
  assert.deepEqual(policy["default-src"], ["'self'"]);
  assert.deepEqual(policy["script-src"], ["'self'", "'wasm-unsafe-eval'"]);
  assert.deepEqual(policy["object-src"], ["'none'"]);
  assert.ok(policy["style-src"].every((s) => s === "'self'" || /^'sha256-[A-Za-z0-9+/]+=*'$/.test(s)), `style-src ${policy["style-src"]}`);
  assert.ok(html.indexOf(meta[0]) < html.search(/<(script|style|link)\b/), "the policy comes before anything it governs");
  const body = html.replace(/<!--[\s\S]*?-->/g, "");
  for (const tag of body.match(/<script\b[^>]*>/g) || []) assert.match(tag, /\bsrc="[^":]+"/, `a script from a file of the site: ${tag}`);
  assert.doesNotMatch(body, /<script\b[^>]*>\s*[^<\s]/, "no inline script");
  assert.doesNotMatch(body, /<[a-z][^>]*\son[a-z]+\s*=/i, "no inline event handler");
  assert.doesNotMatch(body, /<[a-z][^>]*\sstyle\s*=/i, "no style attribute");
  assert.doesNotMatch(body, /javascript:/i, "no javascript: address");
}
