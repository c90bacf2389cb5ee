// Glimbrook's offline copy: every file of one build in one cache, named by
// the build's version (a hash of its files). A new build installs a new
// cache and deletes the old ones, so files of two builds are never mixed.
"use strict";
const CACHE = "glimbrook-@VERSION@";
const FILES = [
@FILES@
];

// Fetched past the browser's HTTP cache, which may still hold the last build.
self.addEventListener("install", (event) => {
  const fresh = FILES.map((f) => new Request(f, {cache: "reload"}));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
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
  event.respondWith(caches.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request)));
});
