// Glimbrook's offline copy: every file of one build in one cache, named by
// the build's version (a hash of its files). A new build installs a new
// cache and deletes the old ones, so files of two builds are never mixed.
"use strict";
const CACHE = "glimbrook-@VERSION@";
// Each file with the SHA-256 of its bytes in this build (the page itself,
// which a host may rewrite, with none).
const FILES = [
@FILES@
];

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, "0")).join("");

// The page registers this worker once the game runs, so the browser's HTTP
// cache holds every file the page fetched: those are taken from there, not
// downloaded again. A copy that is not this build's (an older one the HTTP
// cache kept) is fetched anew past that cache.
async function store(cache, [url, hash]) {
  for (const mode of hash ? ["force-cache", "reload"] : ["no-cache"]) {
    const response = await fetch(new Request(url, {cache: mode}));
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    if (hash && hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer())) !== hash) continue;
    await cache.put(url, response);
    return;
  }
  throw new Error(`${url} is not this build's`);
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map((f) => store(cache, f)))).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("glimbrook-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Cache first: the game starts with no network. Anything not in the build
// (another origin, a file added later) goes to the network as usual.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // Any of our caches: while a new build takes over there may briefly be two.
  // index.html is the page stored as "./" (one copy, not fetched twice).
  const url = new URL(request.url);
  const key = url.pathname.endsWith("/index.html") ? new URL("./", url).href : request;
  event.respondWith(caches.match(key, {ignoreSearch: true}).then((hit) => hit || fetch(request)));
});
