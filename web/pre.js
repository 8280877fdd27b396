// The page's side of the game in the browser: the command line from the page's address, the data
// folder kept in IndexedDB, and sound once the player has touched the page.

// "?seed=3&autoplay" is "--seed 3 --autoplay".
Module['arguments'] = (function () {
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// The game keeps its data in /data (engine/core/storage.cpp). It is read from IndexedDB before
// the game starts and written back after every save and whenever the page is hidden or left: a
// phone closes a tab without warning.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('packwarden-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('packwarden: the saved data could not be read from IndexedDB: ' + err);
    removeRunDependency('packwarden-data');
  });
});

(function () {
  // The file the game has just written goes to IndexedDB at once, in one request, so that it is on
  // its way even while the page is being left (a reload); the whole copy below follows it.
  Module['packwardenStoreFile'] = function (path) {
    var db = IDBFS.dbs['/data'];
    if (!db || path.indexOf('/data/') !== 0) return;
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      IDBFS.loadLocalEntry(path, function (err, entry) {
        if (!err)
          IDBFS.storeRemoteEntry(transaction.objectStore(IDBFS.DB_STORE_NAME), path, entry,
                                 function () {});
      });
      if (transaction.commit) transaction.commit();  // no waiting for the page's next task
    } catch (e) {
      console.error('packwarden: ' + path + ' could not be stored in IndexedDB: ' + e);
    }
  };

  var syncing = false;
  var again = false;
  Module['packwardenSyncData'] = function sync() {
    if (syncing) {
      again = true;  // a write came during the copy: one more copy after it
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('packwarden: the data could not be stored in IndexedDB: ' + err);
      else console.log('packwarden: data stored in IndexedDB');
      if (again) {
        again = false;
        sync();
      }
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module['packwardenSyncData']();
  });
  window.addEventListener('pagehide', function () { Module['packwardenSyncData'](); });
})();

// Browsers start sound only after a touch, a click or a key; SDL opens its audio context at start,
// so it waits suspended until then.
(function () {
  function resume() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resume, { capture: true, passive: true });
  });
})();
