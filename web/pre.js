// The page's side of the game in the browser: the command line from the page's address, the data
// folder kept in IndexedDB, and sound once the player has touched the page.

// "?seed=3&autoplay" is "--seed 3 --autoplay". A link is anyone's to make, so it carries only the
// options that choose how the game plays; an option that names a file (a report, a recording, a
// screenshot, another data or content folder) could write over the player's save, and is dropped.
var packwardenLinkOptions = ['seed', 'autoplay', 'frames', 'stress', 'headless', 'ads', 'ad-seconds',
                             'report-every', 'log-level', 'targets', 'gallery', 'debug-ui'];
Module['arguments'] = (function () {
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (packwardenLinkOptions.indexOf(key) < 0) {
      console.warn('packwarden: "' + key + '" in the address is not an option a link may give; ' +
                   'it is left out');
      return;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// One tab plays at a time: two would each write their own game over the other's save. The first
// holds a lock while its page lives; another tab says the game is open elsewhere and waits, without
// reading or writing anything, until that tab is closed (a reload waits the moment the old page
// takes to go). Without locks (a page served over plain http), tabs ask each other on a channel.
function packwardenHoldTheGame(play) {
  var name = 'packwarden-game';
  var forever = function () { return new Promise(function () {}); };
  var elsewhere = function () {
    if (Module['packwardenOpenElsewhere']) Module['packwardenOpenElsewhere']();
  };
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request(name, { ifAvailable: true }, function (lock) {
      if (lock) {
        play();
        return forever();
      }
      elsewhere();
      return navigator.locks.request(name, function () {
        if (Module['packwardenOpenHere']) Module['packwardenOpenHere']();
        play();
        return forever();
      });
    });
    return;
  }
  if (typeof BroadcastChannel !== 'function') {
    play();
    return;
  }
  var channel = new BroadcastChannel(name);
  var playing = false;
  var answered = false;
  channel.onmessage = function (e) {
    if (e.data === 'who plays?' && playing) channel.postMessage('I play');
    if (e.data === 'I play') answered = true;
  };
  channel.postMessage('who plays?');
  setTimeout(function () {
    if (answered) {
      elsewhere();  // a reload once the other tab is closed plays here
      return;
    }
    playing = true;
    play();
  }, 300);
}

// The game keeps its data in /data (engine/core/storage.cpp). It is read from IndexedDB before
// the game starts and written back after every save and whenever the page is hidden or left: a
// phone closes a tab without warning.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('packwarden-data');
  // Read only once this tab holds the game: the tab before it has then stored its last save.
  packwardenHoldTheGame(function () {
    FS.syncfs(true, function (err) {
      if (err) console.error('packwarden: the saved data could not be read from IndexedDB: ' + err);
      removeRunDependency('packwarden-data');
    });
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
